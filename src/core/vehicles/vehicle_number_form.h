#pragma once

#include "core/models/fleet/vehicle_unit.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "rig_dialog_results.h"
#include "vehicle_number_status.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class VehicleRegistryService;

// The form of the take-truck and couple-chassis dialogs: a truck's or chassis's plate and board
// number, completed from the vehicle registry and recorded there on confirming. The registry is
// asked 500 ms after the last key in either field (three characters at least) and at once on
// Enter; known units (the device's, then the company's in the backend) are offered 220 ms after
// the last key. Only the newest look-up's and the newest suggestions' answers count. Feedback goes
// into one status line, the newest message replacing the one before.
//
// The truck form fills only blank fields from the registry. The chassis form takes both numbers
// of the unit found: a chassis is usually read off a photo, where the board number beside the
// plate is the least sure.
//
// A board number the driver did not type or scan himself belongs to the plate it came with: when
// the plate changes, it is cleared, so that a swapped truck is never recorded with the board
// number of the one before.
class VehicleNumberForm final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString plateText READ plateText NOTIFY plateTextChanged)
    Q_PROPERTY(QString boardText READ boardText NOTIFY boardTextChanged)
    Q_PROPERTY(QStringList suggestionLabels READ suggestionLabels NOTIFY suggestionsChanged)

public:
    struct Setup
    {
        VehicleType vehicleType = VehicleType::truck;
        QString companyId{}; // empty: nothing is recorded
        QString updatedBy{};
        QString plate{};
        QString internal{};

        [[nodiscard]] Setup withType(VehicleType type) const
        {
            Setup setup = *this;
            setup.vehicleType = type;
            return setup;
        }
    };

    struct Services
    {
        VehicleRegistryService &registry;
        // The clock of the typing pauses.
        Clock &clock;
    };

    static constexpr std::chrono::milliseconds hydratePause{500};
    static constexpr std::chrono::milliseconds suggestPause{220};
    static constexpr qsizetype minHydrateLength = 3;

    VehicleNumberForm(Setup setup, Services services, QObject *parent = nullptr);
    ~VehicleNumberForm() override;

    // Completes the numbers the form opened with; call once the form's watchers are connected.
    void start();

    [[nodiscard]] VehicleType vehicleType() const { return m_setup.vehicleType; }
    [[nodiscard]] QString plateText() const { return m_plate; }
    [[nodiscard]] QString boardText() const { return m_board; }
    [[nodiscard]] const VehicleNumberStatus &status() const { return m_status; }
    [[nodiscard]] QStringList suggestionLabels() const;

    // What the driver does.
    void typePlate(const QString &text);
    void typeBoard(const QString &text);
    void submitPlate() { launch(hydrate(m_plate)); }
    void submitBoard() { launch(hydrate(m_board)); }
    // A label of suggestionLabels(); any other is ignored.
    void chooseSuggestion(const QString &label);
    // A plate recognised on a photo, then looked up.
    void takeRecognisedPlate(const QString &plate);
    // A board number recognised beside the plate: taken as it is.
    void takeBoardBesidePlate(const QString &board);
    // A board number recognised on its own photo, then looked up.
    void takeScannedBoard(const QString &board);
    // A message for the driver, worded by whoever gives it: a recognition error among them.
    void tell(const QString &message);
    void setStatus(const VehicleNumberStatus &status);

    // The numbers as they stand; none while the plate is blank.
    [[nodiscard]] std::optional<TakeTruckResult> result() const;
    // The registry's recording of the numbers as they stand (nothing without a company). It
    // belongs to the registry and touches nothing of the form, so the form may go while it runs.
    [[nodiscard]] Guarded<> record() const;

Q_SIGNALS:
    void plateTextChanged(const QString &text);
    void boardTextChanged(const QString &text);
    void statusChanged(const VehicleNumberStatus &status);
    void suggestionsChanged();
    // A look-up found the unit of the numbers.
    void unitFound(const VehicleUnit &unit);

private:
    // Who gave the board number: the driver (typed or scanned on its own), or the plate's side
    // (the rig, the registry, the photo of the plate).
    enum class BoardFrom { driver, plate };

    LaunchedTask hydrate(QString entered);
    LaunchedTask suggest(QString typed);
    void schedule(const QString &text);
    [[nodiscard]] bool isStartOfASuggestion(const QString &number) const;
    void takeUnit(const VehicleUnit &unit);
    void showUnitStatus(const VehicleUnit &unit);
    void setSuggestions(const QList<VehicleUnit> &suggestions);
    // The plate field takes another plate: a board number that came with the old one goes.
    void replacePlate(const QString &plate);
    void setPlate(const QString &plate);
    void setBoard(const QString &board, BoardFrom from);

    Setup m_setup;
    Services m_services;
    std::unique_ptr<ClockTimer> m_hydrateTimer;
    std::unique_ptr<ClockTimer> m_suggestTimer;
    QString m_plate;
    QString m_board;
    VehicleNumberStatus m_status;
    QString m_typedText;
    int m_hydrateSequence = 0;
    int m_suggestSequence = 0;
    QList<VehicleUnit> m_suggestions;
    BoardFrom m_boardFrom = BoardFrom::plate;
};
