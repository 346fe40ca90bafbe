/*
 * Turns a status value into the one line the driver reads. A switch over the kind picks a
 * translation key together with its Ukrainian wording, and the public function then passes both,
 * with the status's values, to the formatter. Wording and values stay apart until that last step,
 * so a translated line can order the {placeholders} as its language needs. Nothing is stored
 * between calls.
 */
#include "geofence_status_text.h"

#include "core/l10n/s.h"

#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

// A status line: its key in the translation tables and its Ukrainian source text.
struct Line
{
    // Must match the translation tables letter for letter, since a key they lack falls back to the
    // Ukrainian text.
    QString key;
    // Its {placeholders} have to be among the names that of() passes to S::fmt; nothing else
    // supplies a value for them.
    QString ukrainian;
};

Line lineOf(const GeofenceStatus &status)
{
    using Kind = GeofenceStatus::Kind;
    // There is no default case, so a compiler that checks switches over enums can point at a kind
    // added without a line here.
    switch (status.kind) {
    case Kind::permissionDenied:
        return {u"geofence_status_permission_denied"_s,
                u"❌ Потрібен дозвіл GPS. Для AUTO у фоні — «Завжди» (лише під час зміни)."_s};
    case Kind::whileInUsePermission:
        return {u"geofence_status_while_in_use_permission"_s,
                u"⚠️ GPS «під час використання» — "
                u"у фоні AUTO може пропускати ворота. Краще: Завжди."_s};
    // The 30 hours are written into the text, here and in safetyCapClosing, and so are the 6
    // seconds in passingEntry; no status field feeds them, so they do not follow a changed limit.
    case Kind::shiftPastSafetyCap:
        return {
            u"geofence_status_shift_past_safety_cap"_s,
            u"⏱️ Зміна триває понад 30 год — закрийте її та відкрийте нову."_s};
    case Kind::emptyPlaceBase:
        return {u"geofence_status_empty_place_base"_s,
                u"🌍 Глобальна база локацій порожня — кожна відмітка IN/OUT будує карту для всіх "
                u"водіїв."_s};
    case Kind::placeMap:
        return {u"geofence_status_place_map"_s,
                u"🌍 Глобальна карта: {count} точок (в'їзд: {entryPins}, виїзд: {exitPins}). "
                u"Координати — середнє від водіїв."_s};
    case Kind::noGatePins:
        return {
            u"geofence_status_no_gate_pins"_s,
            u"⚠️ Немає точок воріт у базі — AUTO чекає pin або ПРИБУВ. Завантаження…"_s};
    case Kind::inaccurateFix:
        return {u"geofence_status_inaccurate_fix"_s,
                u"🛰️ GPS неточний ({meters} м)"_s};
    case Kind::stoppedInaccurateFix:
        return {
            u"geofence_status_stopped_inaccurate_fix"_s,
            u"🛰️ GPS {meters} м (зупинка) — AUTO у режимі очікування"_s};
    case Kind::destinationFilter:
        return {u"geofence_status_destination_filter"_s,
                u"🎯 Фільтр: «{place}» — зупиніться біля воріт або ПРИБУВ"_s};
    case Kind::routeFilter:
        return {
            u"geofence_status_route_filter"_s,
            u"🗺️ Маршрут активний — AUTO лише на заплановані точки"_s};
    // Also the kind of a default-constructed status, so a status whose kind was not set reads as
    // this line.
    case Kind::radar:
        return {u"geofence_status_radar"_s,
                u"🛰️ Радар активний — відомі точки в базі"_s};
    case Kind::arrivalCandidate:
        return {u"geofence_status_arrival_candidate"_s, u"🛰️ AUTO {place}: {meters} м"_s};
    case Kind::yardArrivalCandidate:
        return {u"geofence_status_yard_arrival_candidate"_s,
                u"🛰️ AUTO (термінал) {place}: {meters} м"_s};
    case Kind::passingEntry:
        return {u"geofence_status_passing_entry"_s,
                u"🚗 Проїзд — зупиніться ~6 с біля воріт для AUTO в'їзду"_s};
    case Kind::notStoppedAtEntry:
        return {u"geofence_status_not_stopped_at_entry"_s,
                u"🚗 Проїзд повз точку — AUTO лише після зупинки біля воріт"_s};
    case Kind::entryConfirmationStarted:
        return {
            u"geofence_status_entry_confirmation_started"_s,
            u"⏱️ Підтвердження в'їзду… (зупинка {count}/{needed})"_s};
    case Kind::entryStopCounting:
        // The one kind with two keys, told apart by time alone: 7 of 6 needed seconds with 1 of 3
        // fixes gives "(1/3, час OK)", while 4 of 6 seconds gives "ще трохи". Equal times count as
        // enough.
        return status.seconds >= status.neededSeconds
            ? Line{u"geofence_status_entry_stop_counting_time_ok"_s,
                   u"⏱️ Зупинка біля воріт… ({count}/{needed}, час OK)"_s}
            : Line{
                u"geofence_status_entry_stop_counting"_s,
                u"⏱️ Зупинка біля воріт… ({count}/{needed}, ще трохи)"_s};
    case Kind::entryConfirmed:
        return {u"geofence_status_entry_confirmed"_s, u"📥 В'ЇЗД підтверджено: {place}"_s};
    case Kind::roleQuestion:
        return {u"geofence_status_role_question"_s, u"❓ В'їзд чи виїзд? — {place}"_s};
    case Kind::pausedInside:
        return {u"geofence_status_paused_inside"_s,
                u"📍 На локації: {place} (ручна фіксація — AUTO пауза)"_s};
    case Kind::onLocation:
        return {u"geofence_status_on_location"_s, u"📍 На локації: {place} ({meters} м від IN)"_s};
    case Kind::exitCheck:
        return {u"geofence_status_exit_check"_s,
                u"🛰️ Перевірка виїзду з «{place}» ({count}/{needed})"_s};
    case Kind::anchorExitCheck:
        return {u"geofence_status_anchor_exit_check"_s,
                u"🛣 Виїзд? {meters} м від {place} ({count}/{needed})"_s};
    case Kind::compactAnchorExitCheck:
        return {u"geofence_status_compact_anchor_exit_check"_s,
                u"🛣 Виїзд? {meters} м від воріт {place} ({count}/{needed})"_s};
    case Kind::passingExit:
        return {u"geofence_status_passing_exit"_s,
                u"🚗 Проїзд повз точку виїзду — AUTO OUT лише після зупинки або від'їзду з "
                u"двору"_s};
    case Kind::atExitPin:
        return {u"geofence_status_at_exit_pin"_s, u"🛰️ Виїзд {place}: {meters} м"_s};
    case Kind::exitConfirmed:
        return {u"geofence_status_exit_confirmed"_s, u"📤 ВИЇЗД підтверджено: {place}"_s};
    case Kind::switchedPlace:
        return {u"geofence_status_switched_place"_s, u"🔄 Виїзд «{place}» → в'їзд «{nextPlace}»"_s};
    case Kind::safetyCapClosing:
        return {
            u"geofence_status_safety_cap_closing"_s,
            u"⏱️ SAFETY CAP: 30 год — автоматичне закриття зміни…"_s};
    case Kind::closingShift:
        return {u"geofence_status_closing_shift"_s, u"📤 Завершення зміни — формування звіту…"_s};
    case Kind::sendingReport:
        return {u"geofence_status_sending_report"_s, u"📤 Відправка звіту ({count} перетинів)…"_s};
    case Kind::shiftDataWiped:
        return {
            u"geofence_status_shift_data_wiped"_s,
            u"🗑️ Локальні дані зміни повністю видалено."_s};
    }
    // Reached only by a value without a case above, which Q_UNREACHABLE lets the optimiser rule
    // out in release builds; a new kind therefore needs its case before anything sends it.
    Q_UNREACHABLE();
    return {};
}

} // namespace

QString GeofenceStatusText::of(const GeofenceStatus &status)
{
    // Every kind hands over the same set of values, whether or not its line names them. The two
    // times are left out because they only choose between the entryStopCounting lines. Metres are
    // rounded to whole ones, so 17.4 shows as 17 and 17.5 as 18.
    const Line line = lineOf(status);
    // The numbers first: a place whose name holds "{meters}" keeps its name.
    return S::fmt(line.key,
                  {{u"count"_s, status.count},
                   {u"needed"_s, status.needed},
                   {u"entryPins"_s, status.entryPins},
                   {u"exitPins"_s, status.exitPins},
                   {u"meters"_s, qRound64(status.meters)},
                   {u"place"_s, status.place},
                   {u"nextPlace"_s, status.nextPlace}},
                  line.ukrainian);
}
