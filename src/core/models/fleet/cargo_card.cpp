/*
 * Makes changed copies of a driver's cargo card, converts it to and from JSON and derives card
 * numbers from phones. An unset date has no key when written.
 */
#include "cargo_card.h"

#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"

using namespace Qt::StringLiterals;

CargoCard CargoCard::copyWith(const QString &newDriverName,
                              const std::optional<QString> &newDriverPhone,
                              const std::optional<QString> &newCompanyId) const
{
    // Card number, status and both dates stay as they are, so a new phone does not change the card
    // number.
    CargoCard copy = *this;
    copy.driverName = newDriverName;
    // Only an unset optional keeps the old phone; an empty text that is passed in replaces it.
    copy.driverPhone = newDriverPhone.value_or(driverPhone);
    copy.companyId = newCompanyId.value_or(companyId);
    return copy;
}

QJsonObject CargoCard::toJson() const
{
    QJsonObject json{
        {u"cardNumber"_s, cardNumber}, {u"driverPhone"_s, driverPhone},
        {u"driverName"_s, driverName}, {u"companyId"_s, companyId},
        {u"status"_s, status},
    };
    if (issuedAt)
        json.insert(u"issuedAt"_s, JsonFields::dateTimeText(*issuedAt));
    if (validUntil)
        json.insert(u"validUntil"_s, JsonFields::dateTimeText(*validUntil));
    return json;
}

CargoCard CargoCard::fromJson(const QJsonObject &json)
{
    // Number, phone and company are trimmed, while name and status are taken as stored. A card
    // without a status is read as "active".
    return CargoCard{
        .cardNumber = JsonFields::text(json, u"cardNumber").trimmed(),
        .driverPhone = JsonFields::text(json, u"driverPhone").trimmed(),
        .driverName = JsonFields::text(json, u"driverName"),
        .companyId = JsonFields::text(json, u"companyId").trimmed(),
        .issuedAt = JsonFields::dateTime(json, u"issuedAt"),
        .validUntil = JsonFields::dateTime(json, u"validUntil"),
        .status = JsonFields::text(json, u"status", u"active"_s),
    };
}

QString CargoCard::numberFromPhone(const QString &phone)
{
    // The prefix is added in every case: digits 123 give "CC123", and a phone that cleans to
    // nothing gives "CC" alone.
    return u"CC"_s + InputNormalizer::cleanPhone(phone);
}
