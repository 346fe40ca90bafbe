#pragma once

#include "report_rule.h"
#include "trip_count_rules.h"
#include "trip_indicator_config.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>

// A company's report rules: one rule per driver event, the trip indicator and trip
// counting settings, and who saved them last. Stored as JSON text in the company profile.
struct ReportRulesConfig
{
    // One rule per event in event order, for every configuration read or built here.
    QList<ReportRule> rules;
    TripIndicatorConfig tripIndicator;
    TripCountRules tripCountRules;
    QString updatedByPhone;
    QString updatedByLabel;
    QString updatedAtIso;
    // Rules of events this version does not know (saved by a newer version), kept as
    // stored and written back, so that saving the rules here neither loses them nor lets
    // them stand in for a known event.
    QJsonArray unknownEventRules;

    // Fields left out of a designated initializer are not changed.
    struct Changes
    {
        std::optional<QList<ReportRule>> rules{};
        std::optional<TripIndicatorConfig> tripIndicator{};
        std::optional<TripCountRules> tripCountRules{};
        std::optional<QString> updatedByPhone{};
        std::optional<QString> updatedByLabel{};
        std::optional<QString> updatedAtIso{};
    };
    [[nodiscard]] ReportRulesConfig copyWith(const Changes &changes) const;

    // The rules every company starts with: shift end, terminal dwell and the daily summary
    // enabled, every event with its default routes.
    [[nodiscard]] static ReportRulesConfig defaults();
    [[nodiscard]] static QList<ReportDeliveryRoute> defaultRoutes(ReportEventId event);

    // The first rule of the event, else a disabled rule without routes.
    [[nodiscard]] ReportRule ruleFor(ReportEventId event) const;

    // The stored envelope (version 3).
    [[nodiscard]] QString toJsonString() const;
    // Reads the envelope and the older bare rule list; never fails: blank or unreadable
    // text gives the default configuration.
    [[nodiscard]] static ReportRulesConfig fromJsonString(const QString &json);

    friend bool operator==(const ReportRulesConfig &, const ReportRulesConfig &) = default;
};
