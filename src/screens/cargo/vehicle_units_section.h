#pragma once

#include "cargo_input_services.h"
#include "dual_number_cargo_section.h"

#include <QFrame>
#include <QList>

class QVBoxLayout;

// The trucks or chassis of a rig: one plate and board number row at first, more added by the
// driver. The first row is the rig's own; a recognised plate also fills the first row left
// empty after it.
class VehicleUnitsSection final : public QFrame
{
    Q_OBJECT
public:
    struct Setup
    {
        QString title{};
        VehicleType vehicleType = VehicleType::truck;
        QString companyId{};
        QString updatedBy{};
        CargoFieldKind kind = CargoFieldKind::truck;
    };

    VehicleUnitsSection(Setup setup, CargoInputServices services, QWidget *parent = nullptr);

    // The first row's numbers, trimmed and in upper case.
    [[nodiscard]] QString plate() const;
    [[nodiscard]] QString internal() const;
    void setValues(const QString &plate, const QString &internal);
    void applyPlate(const QString &plate);
    void addUnit();

    [[nodiscard]] const QList<DualNumberCargoSection *> &rows() const { return m_rows; }

Q_SIGNALS:
    // Any row changed.
    void changed();
    void warning(const QString &text);

private:
    Setup m_setup;
    CargoInputServices m_services;
    QVBoxLayout *m_rowLayout;
    QList<DualNumberCargoSection *> m_rows;
};
