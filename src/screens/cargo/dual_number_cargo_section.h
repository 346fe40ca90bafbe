#pragma once

#include "cargo_input_services.h"
#include "core/models/fleet/cargo_field_kind.h"
#include "core/models/fleet/vehicle_unit.h"
#include "core/platform/launched_task.h"

#include <QList>
#include <QWidget>

#include <memory>

class ClockTimer;
class DbSuggestList;
class QLabel;
class QLineEdit;

// One truck or chassis of a rig: its licence plate and its board number, completing each other
// from the vehicle registry. The registry is asked 500 ms after the last key in the plate field
// (three characters at least) and on submitting either field; known units are offered 220 ms
// after the last key in either. What the registry fills never overwrites what the driver typed,
// and every look-up ends in recording the pair.
//
// A board number the driver did not type or scan himself belongs to the plate it came with: when
// the plate changes, it is cleared, so that a swapped truck is never recorded with the board
// number of the one before.
class DualNumberCargoSection final : public QWidget
{
    Q_OBJECT
public:
    struct Setup
    {
        // The row's caption ("#2"), shown when showLabel is set and it is not empty.
        QString label{};
        bool showLabel = false;
        VehicleType vehicleType = VehicleType::truck;
        QString companyId{};
        // Recorded in the registry as the last editor.
        QString updatedBy{};
        CargoFieldKind kind = CargoFieldKind::truck;
    };

    DualNumberCargoSection(Setup setup, CargoInputServices services, QWidget *parent = nullptr);
    ~DualNumberCargoSection() override;

    // The fields trimmed and in upper case.
    [[nodiscard]] QString plate() const;
    [[nodiscard]] QString internal() const;
    [[nodiscard]] bool isNotEmpty() const;

    void setValues(const QString &plate, const QString &internal);
    // A recognised plate: into the plate field, then completed from the registry.
    void applyPlate(const QString &plate);

    [[nodiscard]] QLineEdit *plateField() const { return m_plate; }
    [[nodiscard]] QLineEdit *boardField() const { return m_board; }
    [[nodiscard]] QString status() const;
    [[nodiscard]] const QList<VehicleUnit> &suggestions() const { return m_suggestions; }

Q_SIGNALS:
    void changed();
    // A warning for the driver (a snack bar on dark orange).
    void warning(const QString &text);

private:
    enum class AfterLookUp { nothing, reportChange };

    LaunchedTask hydrateFromRegistry(QString text, AfterLookUp after = AfterLookUp::nothing);
    LaunchedTask recordPair();
    // The registry's recording of the fields as they stand; touches nothing of the row after.
    [[nodiscard]] QCoro::Task<> persistIfComplete();
    void scheduleHydrate(const QString &text);
    void scheduleSuggest(const QString &text);
    void applySuggestion(const QString &label);
    void takeRecognisedPlate(const QString &plate);
    void takeBoardBesidePlate(const QString &board);
    void takeScannedBoard(const QString &board);
    void showUnitStatus(const VehicleUnit &unit);
    void setStatus(const QString &status);
    // The plate field takes a new plate: a board number that came with the old one goes.
    void setPlate(const QString &plate);
    void setBoard(const QString &board, bool fromDriver);
    [[nodiscard]] QStringList suggestionLabels() const;

    Setup m_setup;
    CargoInputServices m_services;
    QLineEdit *m_plate;
    QLineEdit *m_board;
    DbSuggestList *m_suggestionList;
    QLabel *m_status;
    std::unique_ptr<ClockTimer> m_hydrateTimer;
    std::unique_ptr<ClockTimer> m_suggestTimer;
    QString m_hydrateText;
    QString m_suggestText;
    int m_hydrateSequence = 0;
    QList<VehicleUnit> m_suggestions;
    // Typed or scanned by the driver, rather than filled in with a plate.
    bool m_boardFromDriver = false;
};
