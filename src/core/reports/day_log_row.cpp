#include "day_log_row.h"

#include "core/models/common/json_fields.h"

#include <QJsonValue>

#include <array>

using namespace Qt::StringLiterals;

namespace DayLogRow {

QString firstText(const QJsonObject &row, std::initializer_list<QStringView> keys)
{
    for (const QStringView key : keys) {
        const QJsonValue value = row.value(key);
        if (!value.isNull() && !value.isUndefined())
            return JsonFields::text(value);
    }
    return {};
}

std::optional<qint64> eventTime(const QString &text)
{
    const std::optional<QDateTime> parsed = JsonFields::parseDateTime(text);
    if (!parsed)
        return std::nullopt;
    return parsed->toMSecsSinceEpoch();
}

bool isPinOnly(const QJsonObject &row)
{
    static constexpr std::array<QStringView, 7> markerKeys{
        u"note", u"Примітка", u"meta", u"trigger", u"trigger_type", u"purpose", u"event_note"};
    static constexpr std::array<QStringView, 5> markers{u"pin_only", u"pin-only", u"add_pin",
                                                        u"first_visit_pin", u"refinement_only"};
    QStringList values;
    values.reserve(markerKeys.size());
    for (const QStringView key : markerKeys)
        values.append(JsonFields::text(row.value(key)).toLower());
    const QString joined = values.join(u' ');
    return std::any_of(markers.begin(), markers.end(),
                       [&joined](QStringView marker) { return joined.contains(marker); });
}

} // namespace DayLogRow

DaySpan DaySpan::of(const QDateTime &now)
{
    const qint64 start = now.toLocalTime().date().startOfDay().toMSecsSinceEpoch();
    return {start, start + qint64(24) * 60 * 60 * 1000};
}
