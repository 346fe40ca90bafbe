/*
 * Builds the question asked when the driver is far from the saved entry point, in two variants
 * chosen by probablyInside. Both offer the same three choice values; what changes is the wording,
 * the order and the tone of the entry correction. explanation() supplies the body text with the
 * distance and must be given the same probablyInside as the dialog around it.
 */
#include "far_from_entry_pin_view.h"

#include "core/l10n/s.h"

#include <cmath>

using namespace Qt::StringLiterals;

DriverChoices<FarFromEntryPinChoice> FarFromEntryPinView::dialog(const QString &locationName,
                                                                 bool probablyInside, double metres)
{
    // Inside the yard this choice is grey and listed last; outside it is green and listed first.
    const DriverChoice<FarFromEntryPinChoice> correctEntry{
        .value = FarFromEntryPinChoice::correctEntry,
        .title = S::u(u"📥 Виправити точку В'ЇЗДУ — тут"_s),
        .subtitle = S::u(u"Тільки якщо ви саме на стоп-лінії в'їзду"_s),
        .tone = probablyInside ? DriverTone::grey : DriverTone::green,
    };
    const DriverChoice<FarFromEntryPinChoice> markParking{
        .value = FarFromEntryPinChoice::markParking,
        .title = S::u(u"🅿️ Я на паркінгу / всередині двору"_s),
        .subtitle = S::u(u"Не чіпати ворота — точка для планера / AUTO"_s),
    };
    // Both variants return skip for the status-only choice, so the caller cannot tell from the
    // value which wording was shown.
    if (probablyInside) {
        const DriverChoice<FarFromEntryPinChoice> statusOnly{
            .value = FarFromEntryPinChoice::skip,
            .title = S::u(u"Лише статус (без нової точки)"_s),
            .subtitle = S::u(u"Ви всередині — ENTRY pin не рухаємо"_s),
        };
        return {S::u(u"📍 Ви всередині — не ворота?"_s),
                {locationName, explanation(true, metres)},
                {markParking, statusOnly, correctEntry}};
    }
    const DriverChoice<FarFromEntryPinChoice> statusOnly{
        .value = FarFromEntryPinChoice::skip,
        .title = S::u(u"Лише статус ПРИБУВ"_s),
        .subtitle = S::u(u"Без нової точки в базі"_s),
    };
    return {S::u(u"📍 Далеко від збережених воріт"_s),
            {locationName, explanation(false, metres)},
            {correctEntry, markParking, statusOnly}};
}

QString FarFromEntryPinView::explanation(bool probablyInside, double metres)
{
    // Rounded to whole metres, halves away from zero: 149.5 shows as 150. The distance has to be
    // finite, since llround gives no defined number for NaN or infinity.
    const S::Values distance{{u"dist"_s, qint64(std::llround(metres))}};
    if (probablyInside)
        return S::fmt(u"s_gps_dist_m_vid_4e4a6c5d"_s, distance,
                      u"GPS ~{dist} м від в'їзду в базі."_s)
            + u' ' + S::u(u"Середина двору ≠ точка в'їзду. Оберіть паркінг/статус "_s)
            + S::u(u"або явно «виправити ENTRY», якщо ви на воротах."_s);
    return S::fmt(u"s_gps_dist_m_vid_0ce9ffdd"_s, distance,
                  u"GPS ~{dist} м від точки в'їзду в базі."_s)
        + u' ' + S::u(u"Можна виправити pin для інших водіїв — або позначити паркінг."_s);
}
