/*
 * Couples a chassis number dialog to a form that also holds what a shared photo says of a
 * container. A scan goes to the form, whose change signal redraws the checkbox, and the driver's
 * toggle goes back to the form. The answer is taken from that form.
 */
#include "couple_chassis_dialog.h"

#include "core/l10n/s.h"
#include "screens/cargo/ocr_field_scan_button.h"
#include "screens/places/awaited_dialog.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

CoupleChassisDialog::CoupleChassisDialog(const VehicleNumberForm::Setup &setup,
                                         CargoInputServices services, QWidget *parent)
    : VehicleNumberDialog(
        {.title = S::u(u"🔗 ПРИЧЕПИТИ ШАСІ"_s),
         .plateLabel = S::u(u"Держномер шасі"_s),
         .hint = S::u(u"📷 OCR таблички · 📌 окремо — бортовий · 📷🔗 одне фото з контейнером"_s),
         .plateScanKind = CargoFieldKind::chassis,
         .plateScanMode = CargoOcrMode::containerAndChassis,
         .heightShare = 0.52},
        services, parent)
    , m_form(setup, {services.registry, services.clock})
    , m_keepContainer(new QCheckBox(this))
{
    m_keepContainer->setObjectName(u"keepContainer"_s);
    addAboveStatus(m_keepContainer);
    // The whole photo comes before its plate, which then takes the status line.
    connect(plateScan(), &OcrFieldScanButton::scanned, &m_form, &CoupleChassisForm::takeScan);
    connect(&m_form, &CoupleChassisForm::cargoChanged, this, &CoupleChassisDialog::showCargo);
    connect(m_keepContainer, &QCheckBox::toggled, &m_form, &CoupleChassisForm::setKeepContainer);
    // No change signal has reached this dialog yet, so the checkbox's first state is set by hand.
    showCargo();
    // The form is a member, built after the base class, so its numbers can be handed to the base
    // only here.
    attach(m_form.numbers());
}

QCoro::Task<std::optional<CoupleChassisResult>>
CoupleChassisDialog::ask(QWidget *parent, VehicleNumberForm::Setup setup,
                         CargoInputServices services)
{
    auto answered = answerOf(new CoupleChassisDialog(setup, services, parent));
    const std::optional<CoupleChassisResult> result = co_await answered;
    co_return result;
}

void CoupleChassisDialog::showCargo()
{
    const ChassisPhotoCargo &cargo = m_form.cargo();
    m_keepContainer->setVisible(cargo.holdsContainer());
    m_keepContainer->setText(m_form.keepContainerTitle());
    // A changed check state emits toggled, which calls setKeepContainer with the value just read
    // from the form, so the round trip alters nothing.
    m_keepContainer->setChecked(cargo.keepContainer);
}
