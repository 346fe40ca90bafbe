/*
 * Copies the part of a live session worth keeping into a plain value and converts that value to
 * and from JSON. The keys in toJson and fromJson must match one for one, since a key renamed on
 * one side reads as absent and its field is lost on the way back.
 */
#include "stored_session.h"

#include "auth_session.h"
#include "core/models/common/json_fields.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

StoredSession StoredSession::of(const AuthSession &session)
{
    return StoredSession{
        .phone = session.phone(),
        .companyId = session.companyId(),
        .activeRole = session.activeRole(),
        .isPlatformMode = session.isPlatformMode(),
        .name = session.name(),
        .roles = session.roles(),
    };
}

QJsonObject StoredSession::toJson() const
{
    QJsonObject json{{u"phone"_s, phone},
                     {u"companyId"_s, companyId},
                     {u"isPlatformMode"_s, isPlatformMode},
                     {u"name"_s, name},
                     {u"roles"_s, QJsonArray::fromStringList(roles)}};
    // Without an active role the key is left out rather than stored as empty text, so that no role
    // and an empty one stay apart in the JSON.
    if (activeRole)
        json.insert(u"activeRole"_s, *activeRole);
    return json;
}

StoredSession StoredSession::fromJson(const QJsonObject &json)
{
    return StoredSession{
        .phone = JsonFields::string(json, u"phone"),
        .companyId = JsonFields::string(json, u"companyId"),
        .activeRole = JsonFields::optionalString(json, u"activeRole"),
        .isPlatformMode = JsonFields::boolean(json, u"isPlatformMode"),
        .name = JsonFields::string(json, u"name"),
        .roles = JsonFields::stringList(json, u"roles"),
    };
}
