/*
 * Maps severities to their stored codes through a table in enum order, and maps codes and their
 * synonyms back by word.
 */
#include "maintenance_severity.h"

#include <QStringView>

#include <array>

namespace MaintenanceSeverities {

namespace {

// In the order of MaintenanceSeverity.
constexpr std::array<QStringView, 4> codes{u"ok", u"remark", u"repair_soon", u"critical"};

} // namespace

QString code(MaintenanceSeverity severity)
{
    return codes.at(std::size_t(severity)).toString();
}

MaintenanceSeverity fromCode(const QString &code)
{
    // " RED " reads as critical. "repair_soon" has no branch of its own and reaches its value
    // through the final return.
    const QString word = code.trimmed().toLower();
    if (word == u"ok" || word == u"green" || word == u"done")
        return MaintenanceSeverity::ok;
    if (word == u"remark" || word == u"note" || word == u"yellow")
        return MaintenanceSeverity::remark;
    if (word == u"critical" || word == u"red")
        return MaintenanceSeverity::critical;
    return MaintenanceSeverity::repairSoon;
}

} // namespace MaintenanceSeverities
