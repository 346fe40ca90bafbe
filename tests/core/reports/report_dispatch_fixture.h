/*
 * Builds the inputs of the report tests: a company profile whose report rules are stored as JSON
 * text, and a delivery route fixed to the internal chat, by default in Ukrainian and with full
 * detail.
 */
#pragma once

#include "core/models/company/company_profile.h"
#include "core/models/company/report_rules_config.h"

// A company profile whose rule of one event is replaced; every other rule is the default.
inline CompanyProfile profileWithRule(const QString &companyId, const ReportRule &rule)
{
    ReportRulesConfig rules = ReportRulesConfig::defaults();
    // The event's enum value is the slot, so the default rule there is overwritten.
    rules.rules[int(rule.event)] = rule;
    CompanyProfile profile;
    profile.companyId = companyId;
    profile.reportRulesJson = rules.toJsonString();
    return profile;
}

inline ReportDeliveryRoute chatRoute(ReportRecipientId recipient, ReportFrequency frequency,
                                     ReportMessageLang language = ReportMessageLang::uk,
                                     ReportDetailLevel level = ReportDetailLevel::full)
{
    return ReportDeliveryRoute::create(recipient, ReportChannelId::internalChat, frequency,
                                       language, level);
}
