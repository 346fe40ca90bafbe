/*
 * Reads numbers from JSON rows and keeps absent apart from unreadable. Both give an empty result,
 * but an unreadable value also sets the reader's failure flag, which no method here clears, so a
 * caller can read several columns and check once.
 */
#include "row_values.h"

#include "json_fields.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace RowValues {

QString text(const QJsonValue &value)
{
    // One text rule for row columns and list items: the column reader's.
    const QString key = u"value"_s;
    return JsonFields::text(QJsonObject{{key, value}}, key);
}

std::optional<double> NumberReader::real(QStringView key)
{
    // A key the row lacks yields an undefined value, which realItem() treats as absent.
    return realItem(m_row.value(key));
}

std::optional<int> NumberReader::integer(QStringView key)
{
    const std::optional<double> value = real(key);
    if (!value)
        return std::nullopt;
    // The fraction is cut toward zero: 3.9 gives 3 and -3.9 gives -3.
    const double whole = std::trunc(*value);
    // The range is checked while the value is still a double, because converting one that does not
    // fit into int is undefined behaviour.
    if (whole < double(std::numeric_limits<int>::min())
        || whole > double(std::numeric_limits<int>::max())) {
        m_failed = true;
        return std::nullopt;
    }
    return int(whole);
}

std::optional<double> NumberReader::realItem(const QJsonValue &item)
{
    if (item.isUndefined() || item.isNull())
        return std::nullopt;
    const QString key = u"value"_s;
    const std::optional<double> number = JsonFields::optionalNumber(QJsonObject{{key, item}}, key);
    // The value is present here, so failing to get a finite number from it is an error, not an
    // absence.
    if (!number || !std::isfinite(*number)) {
        m_failed = true;
        return std::nullopt;
    }
    return number;
}

} // namespace RowValues
