/*
 * Carries the carrier form's fields out of a company profile and back into one. Seven of them are
 * plain profile fields; the logistics name sits inside the chat configuration's JSON, so both
 * directions have to parse that string.
 */
#include "carrier_details.h"

#include "core/models/company/chat_config.h"

CarrierDetails CarrierDetails::of(const CompanyProfile &profile)
{
    return {.legalName = profile.legalName,
            .logisticsReportName
            = ChatConfig::fromJsonString(profile.chatConfigJson).logisticsReportName.trimmed(),
            .address = profile.address,
            .vatId = profile.vatId,
            .regNo = profile.regNo,
            .bankDetails = profile.bankDetails,
            .country = profile.country,
            .phone = profile.phone};
}

CarrierDetails CarrierDetails::trimmed() const
{
    // The values go by position and are all strings, so a wrong order would still compile: keep it
    // the same as in the declaration.
    return {legalName.trimmed(), logisticsReportName.trimmed(), address.trimmed(), vatId.trimmed(),
            regNo.trimmed(),     bankDetails.trimmed(),         country.trimmed(), phone.trimmed()};
}

CompanyProfile CarrierDetails::appliedTo(CompanyProfile profile) const
{
    const CarrierDetails clean = trimmed();
    profile.legalName = clean.legalName;
    profile.address = clean.address;
    profile.vatId = clean.vatId;
    profile.regNo = clean.regNo;
    profile.bankDetails = clean.bankDetails;
    profile.country = clean.country;
    profile.phone = clean.phone;
    // The configuration is parsed from the profile passed in and only the name is replaced, so the
    // other chat settings come from that profile and not from the form.
    profile.chatConfigJson = ChatConfig::fromJsonString(profile.chatConfigJson)
                                 .copyWith({.logisticsReportName = clean.logisticsReportName})
                                 .toJsonString();
    return profile;
}
