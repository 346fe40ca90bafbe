#pragma once

#include "cargo_input_services.h"
#include "core/models/fleet/cargo_field_kind.h"
#include "core/models/fleet/vehicle_type.h"

#include <QWidget>

class DbSuggestList;
class QLabel;
class QLineEdit;
class VehicleUnitEditor;

// One truck or chassis of a rig: its licence plate and its board number, each with a scan
// button, the registry's suggestions and its status line. What the numbers become is the
// editor's (VehicleUnitEditor); the row shows its state and hands it what the driver does.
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

    // The fields trimmed and in upper case.
    [[nodiscard]] QString plate() const;
    [[nodiscard]] QString internal() const;
    [[nodiscard]] bool isNotEmpty() const;

    void setValues(const QString &plate, const QString &internal);
    // A recognised plate: into the plate field, then completed from the registry.
    void applyPlate(const QString &plate);

    [[nodiscard]] VehicleUnitEditor *editor() const { return m_editor; }
    [[nodiscard]] QLineEdit *plateField() const { return m_plate; }
    [[nodiscard]] QLineEdit *boardField() const { return m_board; }
    [[nodiscard]] QString status() const;

Q_SIGNALS:
    void changed();
    // A warning for the driver (a snack bar on dark orange).
    void warning(const QString &text);

private:
    void showStatus(const QString &status);

    VehicleUnitEditor *m_editor;
    QLineEdit *m_plate;
    QLineEdit *m_board;
    DbSuggestList *m_suggestionList;
    QLabel *m_status;
};
