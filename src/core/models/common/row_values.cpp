/*
 * Reads numeric columns out of one backend row through JsonFields. Each read ends in realItem(),
 * which raises a failure flag that is not lowered again, so a caller can read its columns first
 * and ask failed() afterwards.
 */
#include "row_values.h"

#include "json_fields.h"

#include <cmath>
#include <limits>

namespace RowValues {

std::optional<double> NumberReader::real(QStringView key)
{
    return realItem(m_row.value(key));
}

std::optional<int> NumberReader::integer(QStringView key)
{
    const std::optional<double> value = real(key);
    if (!value)
        return std::nullopt;
    const double whole = std::trunc(*value);
    // The test follows truncation: 2147483647.9 becomes 2147483647 and passes, while 2147483648
    // raises the flag. Converting an out-of-range double to int would be undefined.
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
    const std::optional<double> number = JsonFields::optionalNumber(item);
    if (!number || !std::isfinite(*number)) {
        m_failed = true;
        return std::nullopt;
    }
    return number;
}

} // namespace RowValues
