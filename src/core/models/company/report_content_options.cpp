/*
 * Copies, writes and reads the options that decide what a report contains and how it is sent.
 * Tables tie each switch's JSON key to its member and its optional change, and the methods loop
 * over them instead of naming every switch. Writing stores only what differs from the defaults.
 * Reading fills the gaps from those same defaults, and works out the send switches from the
 * delivery format when none of their keys is stored.
 */
#include "report_content_options.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/stored_values.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// One row serves three uses: the key for JSON, the member for reading and setting the value, and
// the change for copyWith(). All three must name the same switch, since the compiler cannot notice
// a row that mixes two.
struct ContentSwitch
{
    QStringView key;
    bool ReportContentOptions::*field;
    std::optional<bool> ReportContentOptions::Changes::*change;
};

// The plain switches in field order; the send switches are read apart because their
// absence means something else in the older form.
constexpr std::array plainSwitches{
    ContentSwitch{u"includeTripCount", &ReportContentOptions::includeTripCount,
                  &ReportContentOptions::Changes::includeTripCount},
    ContentSwitch{u"includeContainerCount", &ReportContentOptions::includeContainerCount,
                  &ReportContentOptions::Changes::includeContainerCount},
    ContentSwitch{u"includeWorkTime", &ReportContentOptions::includeWorkTime,
                  &ReportContentOptions::Changes::includeWorkTime},
    ContentSwitch{u"includeTerminalTimeTotal", &ReportContentOptions::includeTerminalTimeTotal,
                  &ReportContentOptions::Changes::includeTerminalTimeTotal},
    ContentSwitch{u"includeTerminalTimePerVisit",
                  &ReportContentOptions::includeTerminalTimePerVisit,
                  &ReportContentOptions::Changes::includeTerminalTimePerVisit},
    ContentSwitch{u"includeShiftKm", &ReportContentOptions::includeShiftKm,
                  &ReportContentOptions::Changes::includeShiftKm},
    ContentSwitch{u"includeOver60List", &ReportContentOptions::includeOver60List,
                  &ReportContentOptions::Changes::includeOver60List},
    ContentSwitch{u"includeLogisticsName", &ReportContentOptions::includeLogisticsName,
                  &ReportContentOptions::Changes::includeLogisticsName},
    ContentSwitch{u"includeTransportCompany", &ReportContentOptions::includeTransportCompany,
                  &ReportContentOptions::Changes::includeTransportCompany},
    ContentSwitch{u"includeHopTable", &ReportContentOptions::includeHopTable,
                  &ReportContentOptions::Changes::includeHopTable},
    ContentSwitch{u"separateByLogistics", &ReportContentOptions::separateByLogistics,
                  &ReportContentOptions::Changes::separateByLogistics},
    ContentSwitch{u"includeDriverCrossLogisticsSummary",
                  &ReportContentOptions::includeDriverCrossLogisticsSummary,
                  &ReportContentOptions::Changes::includeDriverCrossLogisticsSummary},
};

// Besides being copied and written like the others, these keys decide in fromJson() which stored
// form an object has.
constexpr std::array sendSwitches{
    ContentSwitch{u"sendMessageText", &ReportContentOptions::sendMessageText,
                  &ReportContentOptions::Changes::sendMessageText},
    ContentSwitch{u"sendPdfFile", &ReportContentOptions::sendPdfFile,
                  &ReportContentOptions::Changes::sendPdfFile},
    ContentSwitch{u"sendTableFile", &ReportContentOptions::sendTableFile,
                  &ReportContentOptions::Changes::sendTableFile},
};

// Joined at compile time, 12 plain and 3 send switches making 15, with the size taken from both
// tables so that a new row needs no change here. fromJson() uses the two parts separately.
constexpr auto allSwitches = [] {
    std::array<ContentSwitch, plainSwitches.size() + sendSwitches.size()> all{};
    std::copy(plainSwitches.begin(), plainSwitches.end(), all.begin());
    std::copy(sendSwitches.begin(), sendSwitches.end(), all.begin() + plainSwitches.size());
    return all;
}();

// The baseline for both directions: toJson() leaves out what equals it and fromJson() falls back
// to it. Changing a default therefore also changes how objects stored without that key are read.
const ReportContentOptions defaultOptions;

} // namespace

ReportContentOptions ReportContentOptions::copyWith(const Changes &changes) const
{
    ReportContentOptions copy = *this;
    // An unset change keeps the current value. The loop covers switches alone, so tripDefinition
    // and deliveryFormat are carried over as they are.
    for (const ContentSwitch &item : allSwitches)
        copy.*item.field = (changes.*item.change).value_or(this->*item.field);
    return copy;
}

QJsonObject ReportContentOptions::toJson() const
{
    QJsonObject json;
    for (const ContentSwitch &item : allSwitches) {
        const bool value = this->*item.field;
        // Switches at their default are not written, so options left wholly at the defaults give
        // an empty object, which fromJson() turns back into the defaults.
        if (value != defaultOptions.*item.field)
            json.insert(item.key.toString(), value);
    }
    if (tripDefinition != defaultOptions.tripDefinition)
        json.insert(u"tripDefinition"_s, enumName(tripDefinition));
    if (deliveryFormat != defaultOptions.deliveryFormat)
        json.insert(u"deliveryFormat"_s, enumName(deliveryFormat));
    return json;
}

ReportContentOptions ReportContentOptions::fromJson(const QJsonObject &json)
{
    ReportContentOptions options;
    // Without this return an empty object would count as the older form below, and its send
    // switches would come from the delivery format instead of the struct's defaults.
    if (json.isEmpty())
        return options;
    const auto storedBoolean = [&json](const ContentSwitch &item) -> std::optional<bool> {
        // Only a real JSON boolean counts here: the text "true" or the number 1 gives nullopt, and
        // so the default.
        const QJsonValue value = json.value(item.key);
        return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
    };
    options.tripDefinition = enumFromName(StoredValues::textOrEmpty(json, u"tripDefinition"),
                                          ReportTripDefinition::gateOut);
    // Must be read before the send switches, because the older form derives them from this format.
    options.deliveryFormat = enumFromName(StoredValues::textOrEmpty(json, u"deliveryFormat"),
                                          ReportDeliveryFormat::text);
    for (const ContentSwitch &item : plainSwitches)
        options.*item.field = storedBoolean(item).value_or(defaultOptions.*item.field);

    // The presence of a key decides, not its value: even {"sendPdfFile": null} is the newer form.
    const bool newerForm
        = std::any_of(sendSwitches.begin(), sendSwitches.end(),
                      [&json](const ContentSwitch &item) { return json.contains(item.key); });
    if (newerForm) {
        // One stored send key is enough to stop the delivery format from being consulted; the send
        // switches without a boolean of their own take their defaults.
        for (const ContentSwitch &item : sendSwitches)
            options.*item.field = storedBoolean(item).value_or(defaultOptions.*item.field);
    } else {
        // The message text is on for every format here. "pdf" adds the PDF file, "table" the table
        // file and "all" both, while a missing or unknown format was read as text above and adds
        // neither.
        const ReportDeliveryFormat format = options.deliveryFormat;
        options.sendMessageText = true;
        options.sendPdfFile
            = format == ReportDeliveryFormat::pdf || format == ReportDeliveryFormat::all;
        options.sendTableFile
            = format == ReportDeliveryFormat::table || format == ReportDeliveryFormat::all;
    }
    return options;
}
