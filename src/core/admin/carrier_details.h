#pragma once

#include "core/models/company/company_profile.h"

#include <QString>

// The carrier's data of a company as the carrier form edits it: the profile's legal data and
// the short logistics name of the owner's daily report, which the profile keeps in its chat
// configuration.
struct CarrierDetails
{
    QString legalName{};
    QString logisticsReportName{};
    QString address{};
    QString vatId{};
    QString regNo{};
    QString bankDetails{};
    QString country{};
    QString phone{};

    [[nodiscard]] static CarrierDetails of(const CompanyProfile &profile);
    // Every field trimmed.
    [[nodiscard]] CarrierDetails trimmed() const;
    // The profile with these fields in it; every other setting stays as it was.
    [[nodiscard]] CompanyProfile appliedTo(CompanyProfile profile) const;

    friend bool operator==(const CarrierDetails &, const CarrierDetails &) = default;
};
