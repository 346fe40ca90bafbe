#pragma once

#include "core/models/fleet/vehicle_unit.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;
class VehicleRegistryService;

// The numbers of one truck or chassis of a rig as the driver enters them: its licence plate and
// its board number, completing each other from the vehicle registry. The registry is asked
// 500 ms after the last key in the plate field (three characters at least) and on submitting
// either field; known units are offered 220 ms after the last key in either. Only the newest
// look-up's answer counts. What the registry fills never overwrites what the driver typed, and
// every look-up ends in recording the pair.
//
// A board number the driver did not type or scan himself belongs to the plate it came with: when
// the plate changes, it is cleared, so that a swapped truck is never recorded with the board
// number of the one before.
class VehicleUnitEditor final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString plateText READ plateText NOTIFY plateTextChanged)
    Q_PROPERTY(QString boardText READ boardText NOTIFY boardTextChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QStringList suggestionLabels READ suggestionLabels NOTIFY suggestionsChanged)

public:
    struct Setup
    {
        VehicleType vehicleType = VehicleType::truck;
        QString companyId{};
        // Recorded in the registry as the last editor.
        QString updatedBy{};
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

    VehicleUnitEditor(Setup setup, Services services, QObject *parent = nullptr);
    ~VehicleUnitEditor() override;

    // The fields as they stand.
    [[nodiscard]] QString plateText() const { return m_plate; }
    [[nodiscard]] QString boardText() const { return m_board; }
    // The fields trimmed and in upper case.
    [[nodiscard]] QString plate() const;
    [[nodiscard]] QString internal() const;
    [[nodiscard]] bool isNotEmpty() const;
    // The registry's outcome in one line; empty for none.
    [[nodiscard]] QString status() const { return m_status; }
    [[nodiscard]] const QList<VehicleUnit> &suggestions() const { return m_suggestions; }
    // Each suggestion's plate and board number, those without either left out.
    [[nodiscard]] QStringList suggestionLabels() const;

    // What the driver does.
    void typePlate(const QString &text);
    void submitPlate();
    void typeBoard(const QString &text);
    void submitBoard();
    // A label of suggestionLabels(); any other is ignored.
    void chooseSuggestion(const QString &label);
    // A plate recognised on a photo.
    void takeRecognisedPlate(const QString &plate);
    // A board number recognised beside the plate: taken as it is, not looked up.
    void takeBoardBesidePlate(const QString &board);
    // A board number recognised on its own photo, as if the driver had typed it.
    void takeScannedBoard(const QString &board);

    // What the rig's owner sets: both fields, trimmed and in upper case.
    void setValues(const QString &plate, const QString &internal);
    // A recognised plate for this row: into the plate field, then completed from the registry.
    void applyPlate(const QString &plate);

Q_SIGNALS:
    void plateTextChanged(const QString &text);
    void boardTextChanged(const QString &text);
    void statusChanged(const QString &status);
    void suggestionsChanged();
    // For the rig's owner, who keeps the numbers: on every key, on values set, chosen or read
    // beside the plate, and once a look-up's answer is in.
    void changed();

private:
    enum class AfterLookUp { nothing, reportChange };

    LaunchedTask hydrateFromRegistry(QString text, AfterLookUp after = AfterLookUp::nothing);
    LaunchedTask recordPair();
    // The registry's recording of the fields as they stand; it belongs to the registry and
    // touches nothing of the editor.
    [[nodiscard]] Guarded<> persistIfComplete();
    void scheduleHydrate(const QString &text);
    void scheduleSuggest(const QString &text);
    void suggest();
    void showUnitStatus(const VehicleUnit &unit);
    void setStatus(const QString &status);
    void setSuggestions(const QList<VehicleUnit> &suggestions);
    // The plate field takes a new plate: a board number that came with the old one goes.
    void replacePlate(const QString &plate);
    void setPlateText(const QString &plate);
    void setBoard(const QString &board, bool fromDriver);

    Setup m_setup;
    Services m_services;
    std::unique_ptr<ClockTimer> m_hydrateTimer;
    std::unique_ptr<ClockTimer> m_suggestTimer;
    QString m_plate;
    QString m_board;
    QString m_status;
    QString m_hydrateText;
    QString m_suggestText;
    int m_hydrateSequence = 0;
    QList<VehicleUnit> m_suggestions;
    // Typed or scanned by the driver, rather than filled in with a plate.
    bool m_boardFromDriver = false;
};
