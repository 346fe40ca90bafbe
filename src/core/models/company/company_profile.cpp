/*
 * Maps a company profile to and from a flat JSON object. Tables of key and member pairs drive both
 * directions, so a row added to a table is written and read alike, while members outside the
 * tables need their own line in toJson() and in fromJson(). The report rules and the chat
 * configuration are carried as JSON text and parsed only when asked for.
 */
#include "company_profile.h"

#include "core/models/common/stored_values.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

using ProfileText = StoredValues::KeyedField<CompanyProfile, QString>;
using ProfileSwitch = StoredValues::KeyedField<CompanyProfile, bool>;

// Written always, even when empty.
constexpr std::array carrierTexts{
    ProfileText{u"legalName", &CompanyProfile::legalName},
    ProfileText{u"address", &CompanyProfile::address},
    ProfileText{u"vatId", &CompanyProfile::vatId},
    ProfileText{u"regNo", &CompanyProfile::regNo},
    ProfileText{u"bankDetails", &CompanyProfile::bankDetails},
    ProfileText{u"country", &CompanyProfile::country},
    ProfileText{u"phone", &CompanyProfile::phone},
};

// Written only when not empty.
constexpr std::array contactTexts{
    ProfileText{u"plannerEmail", &CompanyProfile::plannerEmail},
    ProfileText{u"ownerEmail", &CompanyProfile::ownerEmail},
    ProfileText{u"plannerWhatsApp", &CompanyProfile::plannerWhatsApp},
    ProfileText{u"ownerWhatsApp", &CompanyProfile::ownerWhatsApp},
};

// Stored as the texts "1" and "0". A missing or unrecognized value reads as on, which is also how
// the members start.
constexpr std::array reportSwitches{
    ProfileSwitch{u"reportShift", &CompanyProfile::reportShift},
    ProfileSwitch{u"reportTrip", &CompanyProfile::reportTrip},
    ProfileSwitch{u"reportGate", &CompanyProfile::reportGate},
};

// The text of the current key, else of the key older clients wrote.
std::optional<QString> textOfEither(const QJsonObject &json, QStringView key, QStringView olderKey)
{
    // Only an absent or null current key gives way to the older one: an empty text under the
    // current key wins even when the older key holds something.
    const std::optional<QString> current = StoredValues::text(json, key);
    return current ? current : StoredValues::text(json, olderKey);
}

} // namespace

ReportRulesConfig CompanyProfile::reportRules() const
{
    return ReportRulesConfig::fromJsonString(reportRulesJson);
}

ChatConfig CompanyProfile::chatConfig() const
{
    return ChatConfig::fromJsonString(chatConfigJson);
}

QJsonObject CompanyProfile::toJson() const
{
    QJsonObject json{{u"companyId"_s, companyId}};
    // Inserted without a test, so a cleared field such as the phone reaches the stored object as
    // an empty text instead of a missing key.
    for (const ProfileText &item : carrierTexts)
        json.insert(item.key.toString(), this->*item.field);
    StoredValues::insertNonEmpty(json, u"preferredMessenger"_s, preferredMessenger);
    for (const ProfileText &item : contactTexts)
        StoredValues::insertNonEmpty(json, item.key.toString(), this->*item.field);
    for (const ProfileSwitch &item : reportSwitches)
        json.insert(item.key.toString(), this->*item.field ? u"1"_s : u"0"_s);
    StoredValues::insertNonEmpty(json, u"reportRulesJson"_s, reportRulesJson);
    // Written under the current key alone; the older spelling is accepted on reading but not
    // produced.
    json.insert(u"reportDelivery"_s, ReportDeliveryModes::id(reportDelivery));
    StoredValues::insertNonEmpty(json, u"chatConfigJson"_s, chatConfigJson);
    return json;
}

CompanyProfile CompanyProfile::fromJson(const QJsonObject &json)
{
    CompanyProfile profile;
    // With "companyId" null and the older key holding " 12 ", the id becomes "12"; with neither
    // key present it is empty.
    profile.companyId = textOfEither(json, u"companyId", u"brenmoor").value_or(QString()).trimmed();
    for (const ProfileText &item : carrierTexts)
        profile.*item.field = StoredValues::textOrEmpty(json, item.key);
    for (const ProfileText &item : contactTexts)
        profile.*item.field = StoredValues::textOrEmpty(json, item.key);
    profile.preferredMessenger
        = StoredValues::text(json, u"preferredMessenger").value_or(profile.preferredMessenger);
    for (const ProfileSwitch &item : reportSwitches)
        profile.*item.field = StoredValues::storedSwitch(json, item.key, true);
    profile.reportRulesJson = StoredValues::textOrEmpty(json, u"reportRulesJson");
    // When neither key holds a value, fromId() receives nullopt and chooses the mode itself.
    profile.reportDelivery
        = ReportDeliveryModes::fromId(textOfEither(json, u"reportDelivery", u"report_delivery"));
    profile.chatConfigJson = StoredValues::textOrEmpty(json, u"chatConfigJson");
    return profile;
}
