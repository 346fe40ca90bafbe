/*
 * Asks for a truck's numbers by fitting the shared number dialog with truck wording and a form
 * forced to the truck type. The base builds the widgets, the constructor attaches the form to
 * them, and ask() awaits the answer that is kept on confirmation.
 */
#include "take_truck_dialog.h"

#include "core/l10n/s.h"
#include "screens/places/awaited_dialog.h"

using namespace Qt::StringLiterals;

TakeTruckDialog::TakeTruckDialog(const VehicleNumberForm::Setup &setup, CargoInputServices services,
                                 QWidget *parent)
    : VehicleNumberDialog({.title = S::u(u"🚛 НОМЕР ТРАКА"_s),
                           .plateLabel = S::u(u"Держномер трака"_s),
                           .hint = S::u(u"📷 OCR таблички · 📌 окремо — бортовий"_s),
                           .plateScanKind = CargoFieldKind::truck,
                           .heightShare = 0.48},
                          services, parent)
    , m_form(setup.withType(VehicleType::truck), {services.registry, services.clock})
{
    // The base constructor runs before m_form exists, so the form can be attached only here, in
    // the body.
    attach(m_form);
}

QCoro::Task<std::optional<TakeTruckResult>>
TakeTruckDialog::ask(QWidget *parent, VehicleNumberForm::Setup setup, CargoInputServices services)
{
    auto answered = answerOf(new TakeTruckDialog(std::move(setup), services, parent));
    const std::optional<TakeTruckResult> result = co_await answered;
    co_return result;
}
