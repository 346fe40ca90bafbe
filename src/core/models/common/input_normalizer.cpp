/*
 * Reduces typed identifiers to a comparable form with pure functions that keep no state; input
 * without usable characters gives an empty text, not an error.
 */
#include "input_normalizer.h"

#include <algorithm>
#include <array>

namespace {

// The firm's organisation code and the ways its trading name is spelled out in full.
struct TradingNames
{
    QStringView organisationCode;
    std::array<QStringView, 2> spelledOut;
    QStringView spelledOutPrefix; // the code followed by a blank and any further words
};

constexpr TradingNames firm{
    u"brenmoor",
    {u"brenmoor logistics", u"brenmoor-logistics"},
    u"brenmoor ",
};

[[nodiscard]] bool isVehicleNumberSeparator(QChar c)
{
    return c.isSpace() || c == u'-' || c == u'.' || c == u'/';
}

} // namespace

QString InputNormalizer::cleanCompanyId(QStringView text)
{
    // Lower case comes first because the spellings in the table are lower case and are compared
    // exactly. The hyphenated name needs its own entry, as the prefix covers only names that
    // continue after a blank.
    const QString id = text.trimmed().toString().toLower();
    const bool spelledOut
        = std::ranges::find(firm.spelledOut, QStringView(id)) != firm.spelledOut.end()
        || id.startsWith(firm.spelledOutPrefix);
    return spelledOut ? firm.organisationCode.toString() : id;
}

QString InputNormalizer::cleanPhone(QStringView text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        // An explicit range, because QChar::isDigit would also accept digits of other scripts.
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

// For example, " 1-abc.234 " becomes 1ABC234. upperTrimmed would keep the inner marks, so results
// of the two functions should not be compared with each other.
QString InputNormalizer::normalizeVehicleNumber(QStringView text)
{
    const QString upper = text.trimmed().toString().toUpper();
    QString number;
    number.reserve(upper.size());
    for (const QChar c : upper) {
        if (!isVehicleNumberSeparator(c))
            number.append(c);
    }
    return number;
}

QString InputNormalizer::upperTrimmed(QStringView text)
{
    return text.trimmed().toString().toUpper();
}
