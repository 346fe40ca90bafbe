#pragma once

#include "chat_config.h"
#include "report_enums.h"
#include "report_rules_config.h"

#include <QJsonObject>
#include <QString>

// The company-wide settings of one company: its carrier data, the contacts that receive
// reports, the preferred outside messenger, the report rules and the fleet chat
// configuration. A profile with only the company id set stands in where the backend has
// none.
struct CompanyProfile
{
    QString companyId;
    QString legalName;
    QString address;
    QString vatId;
    QString regNo;
    QString bankDetails;
    QString country;
    QString phone;
    // Value name of a MessengerChannel; empty when none was chosen.
    QString preferredMessenger = QStringLiteral("whatsapp");
    QString plannerEmail;
    QString ownerEmail;
    QString plannerWhatsApp;
    QString ownerWhatsApp;
    bool reportShift = true;
    bool reportTrip = true;
    bool reportGate = true;
    // Empty means the default rules.
    QString reportRulesJson;
    ReportDeliveryMode reportDelivery = ReportDeliveryMode::internal;
    // Empty means the default chat configuration.
    QString chatConfigJson;

    // Read from the stored JSON texts on every call.
    [[nodiscard]] ReportRulesConfig reportRules() const;
    [[nodiscard]] ChatConfig chatConfig() const;

    // Also the row of the spreadsheet sheet of companies: switches as "1"/"0", optional
    // texts left out when empty.
    [[nodiscard]] QJsonObject toJson() const;
    // Never fails; reads the legacy company key and the older delivery key too.
    [[nodiscard]] static CompanyProfile fromJson(const QJsonObject &json);

    friend bool operator==(const CompanyProfile &, const CompanyProfile &) = default;
};
