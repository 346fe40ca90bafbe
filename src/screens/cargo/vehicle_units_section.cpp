/*
 * Stacks plate and board rows and treats the first as the rig's own: the getters and setValues use
 * that row alone. The constructor adds it and no row is ever removed, so first() is always valid.
 * Signals of all rows are passed on as the section's own.
 */
#include "vehicle_units_section.h"

#include "cargo_section_header.h"
#include "core/l10n/s.h"

#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

VehicleUnitsSection::VehicleUnitsSection(Setup setup, CargoInputServices services, QWidget *parent)
    : QFrame(parent)
    , m_setup(std::move(setup))
    , m_services(services)
    , m_rowLayout(new QVBoxLayout)
{
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    auto *add = addCargoSectionHeader(layout, this, m_setup.title, u"addUnit"_s);
    add->setToolTip(S::u(u"Додати ще один номер"_s));
    layout->addLayout(m_rowLayout);
    // The signal is sent here and not in addUnit, so a row added by calling addUnit directly is
    // not announced.
    connect(add, &QToolButton::clicked, this, [this] {
        addUnit();
        Q_EMIT changed();
    });
    addUnit();
}

void VehicleUnitsSection::addUnit()
{
    // Counted before the row is appended: the first row gets position 0 and no caption, the second
    // position 1 and "#2".
    const qsizetype position = m_rows.size();
    auto *row = new DualNumberCargoSection(
        DualNumberCargoSection::Setup{
            .label = position > 0 ? u"#"_s + QString::number(position + 1) : QString(),
            .showLabel = position > 0,
            .vehicleType = m_setup.vehicleType,
            .companyId = m_setup.companyId,
            .updatedBy = m_setup.updatedBy,
            .kind = m_setup.kind,
        },
        m_services, this);
    m_rowLayout->addWidget(row);
    m_rows.append(row);
    connect(row, &DualNumberCargoSection::changed, this, &VehicleUnitsSection::changed);
    connect(row, &DualNumberCargoSection::warning, this, &VehicleUnitsSection::warning);
}

QString VehicleUnitsSection::plate() const
{
    return m_rows.first()->plate();
}

QString VehicleUnitsSection::internal() const
{
    return m_rows.first()->internal();
}

void VehicleUnitsSection::setValues(const QString &plate, const QString &internal)
{
    m_rows.first()->setValues(plate, internal);
}

// The first row takes the plate even if it is filled. The search starts at the second row, so with
// three rows and the last two empty, the first and second get the plate and the third stays empty.
// With a single row the search range is empty and nothing more happens.
void VehicleUnitsSection::applyPlate(const QString &plate)
{
    m_rows.first()->applyPlate(plate);
    const auto emptyRow = std::find_if(m_rows.cbegin() + 1, m_rows.cend(),
                                       [](const auto *row) { return !row->isNotEmpty(); });
    if (emptyRow != m_rows.cend())
        (*emptyRow)->applyPlate(plate);
}
