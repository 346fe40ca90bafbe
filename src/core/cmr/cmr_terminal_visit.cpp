/*
 * Holds the rules of a single visit: how long it lasted, how a changed copy is made, and how it
 * goes to JSON and back. Optional parts are left out when writing, and their absence is read back
 * as an open visit, an empty id or an unknown role, so the two directions have to stay matched.
 */
#include "cmr_terminal_visit.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/json_fields.h"

using namespace Qt::StringLiterals;

namespace CmrStopRoles {

CmrStopRole fromStored(const QString &text)
{
    const QString word = text.trimmed().toLower();
    if (word == u"loading")
        return CmrStopRole::loading;
    if (word == u"unload" || word == u"unloading" || word == u"delivery")
        return CmrStopRole::unload;
    return CmrStopRole::unknown;
}

} // namespace CmrStopRoles

std::optional<qint64> CmrTerminalVisit::dwellMinutes() const
{
    if (!departedAt)
        return std::nullopt;
    // The division drops the seconds: 60 minutes 59 seconds gives 60, so dwellOver60Min becomes
    // true from 61 whole minutes on. An open visit has no dwell and counts as not over.
    return arrivedAt.secsTo(*departedAt) / 60;
}

bool CmrTerminalVisit::dwellOver60Min() const
{
    return dwellMinutes().value_or(0) > 60;
}

CmrTerminalVisit CmrTerminalVisit::copyWith(const Changes &changes) const
{
    CmrTerminalVisit copy = *this;
    // The flag wins over a new departure. It is needed because an empty departedAt in the changes
    // means "keep", not "remove".
    if (changes.clearDeparted)
        copy.departedAt.reset();
    else if (changes.departedAt)
        copy.departedAt = changes.departedAt;
    copy.role = changes.role.value_or(role);
    return copy;
}

QJsonObject CmrTerminalVisit::toJson() const
{
    QJsonObject json{{u"locationName"_s, locationName},
                     {u"arrivedAt"_s, JsonFields::dateTimeText(arrivedAt)}};
    if (departedAt)
        json.insert(u"departedAt"_s, JsonFields::dateTimeText(*departedAt));
    if (!locationId.isEmpty())
        json.insert(u"locationId"_s, locationId);
    if (role != CmrStopRole::unknown)
        json.insert(u"role"_s, enumName(role));
    return json;
}

std::optional<CmrTerminalVisit> CmrTerminalVisit::fromJson(const QJsonObject &json)
{
    CmrTerminalVisit visit;
    visit.locationName = JsonFields::string(json, u"locationName").trimmed();
    const std::optional<QDateTime> arrived = JsonFields::dateTime(json, u"arrivedAt");
    // Both are required; the other fields may be missing.
    if (visit.locationName.isEmpty() || !arrived)
        return std::nullopt;
    visit.arrivedAt = *arrived;
    visit.departedAt = JsonFields::dateTime(json, u"departedAt");
    visit.locationId = JsonFields::string(json, u"locationId").trimmed();
    visit.role = CmrStopRoles::fromStored(JsonFields::string(json, u"role"));
    return visit;
}
