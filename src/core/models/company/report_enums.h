#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The enumerations of a company's report rules. Each is stored by its value name, except
// the detail level (whose name "short" is a C++ keyword) and the delivery mode (stored by
// its id); both have their own name functions below. Labels are the Ukrainian source
// texts; screens pass them through the translation lookup.
namespace ReportEnums {
Q_NAMESPACE

// The driver events a report can be about.
enum class ReportEventId {
    shiftStart,
    shiftEnd,
    truckTake,
    truckDrop,
    chassisCouple,
    chassisUncouple,
    containerTake,
    containerDrop,
    gateIn,
    gateOut,
    queue,
    terminalDwell,
    dailySummary,
    tripEnd,
};
Q_ENUM_NS(ReportEventId)

enum class ReportRecipientId { owner, planner, whatsappGroup, custom };
Q_ENUM_NS(ReportRecipientId)

enum class ReportChannelId { internalChat, whatsapp, email };
Q_ENUM_NS(ReportChannelId)

enum class ReportFrequency { immediately, endOfTrip, endOfShift, endOfDay };
Q_ENUM_NS(ReportFrequency)

enum class ReportMessageLang { uk, en, pl, nl };
Q_ENUM_NS(ReportMessageLang)

enum class ReportDetailLevel { brief, medium, full };

// How reports reach the office, company-wide.
enum class ReportDeliveryMode { internal, mirror, externalOnly };
Q_ENUM_NS(ReportDeliveryMode)

// The older single choice of report outputs.
enum class ReportDeliveryFormat { text, pdf, table, all };
Q_ENUM_NS(ReportDeliveryFormat)

// What counts as one trip in a report.
enum class ReportTripDefinition { gateOut, containerCycle, plannedRouteDone };
Q_ENUM_NS(ReportTripDefinition)

[[nodiscard]] QString label(ReportEventId event);
[[nodiscard]] QString label(ReportRecipientId recipient);
[[nodiscard]] QString label(ReportChannelId channel);
[[nodiscard]] QString label(ReportFrequency frequency);
[[nodiscard]] QString label(ReportMessageLang language);
[[nodiscard]] QString label(ReportDetailLevel level);
[[nodiscard]] QString label(ReportDeliveryFormat format);

// The stored names of the detail levels: "short", "medium", "full".
[[nodiscard]] QString storedName(ReportDetailLevel level);
[[nodiscard]] std::optional<ReportDetailLevel> detailLevelFromName(QStringView name);

} // namespace ReportEnums

using ReportEnums::ReportChannelId;
using ReportEnums::ReportDeliveryFormat;
using ReportEnums::ReportDeliveryMode;
using ReportEnums::ReportDetailLevel;
using ReportEnums::ReportEventId;
using ReportEnums::ReportFrequency;
using ReportEnums::ReportMessageLang;
using ReportEnums::ReportRecipientId;
using ReportEnums::ReportTripDefinition;

namespace ReportDeliveryModes {

// The stored id: "internal", "mirror" or "external_only".
[[nodiscard]] QString id(ReportDeliveryMode mode);
// Trimmed, any case; "external" is also accepted; anything else is internal.
[[nodiscard]] ReportDeliveryMode fromId(const std::optional<QString> &id);
[[nodiscard]] QString shortLabel(ReportDeliveryMode mode);
[[nodiscard]] QString description(ReportDeliveryMode mode);

} // namespace ReportDeliveryModes
