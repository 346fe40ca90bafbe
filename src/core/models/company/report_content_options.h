#pragma once

#include "report_enums.h"

#include <QJsonObject>
#include <QMetaType>

#include <optional>

// What one report contains. A default-constructed value is the default options; the
// stored form keeps only what differs from them.
struct ReportContentOptions
{
    bool includeTripCount = true;
    ReportTripDefinition tripDefinition = ReportTripDefinition::gateOut;
    bool includeContainerCount = true;
    bool includeWorkTime = true;
    bool includeTerminalTimeTotal = true;
    bool includeTerminalTimePerVisit = true;
    bool includeShiftKm = false;
    bool includeOver60List = true;
    bool includeLogisticsName = true;
    bool includeTransportCompany = true;
    bool includeHopTable = true;
    bool separateByLogistics = true;
    bool includeDriverCrossLogisticsSummary = true;
    // Older clients chose the outputs through this single value; the three send switches
    // below replace it.
    ReportDeliveryFormat deliveryFormat = ReportDeliveryFormat::text;
    bool sendMessageText = true;
    bool sendPdfFile = false;
    bool sendTableFile = false;

    // Fields left out of a designated initializer are not changed.
    struct Changes
    {
        std::optional<bool> includeTripCount{};
        std::optional<bool> includeContainerCount{};
        std::optional<bool> includeWorkTime{};
        std::optional<bool> includeTerminalTimeTotal{};
        std::optional<bool> includeTerminalTimePerVisit{};
        std::optional<bool> includeShiftKm{};
        std::optional<bool> includeOver60List{};
        std::optional<bool> includeLogisticsName{};
        std::optional<bool> includeTransportCompany{};
        std::optional<bool> includeHopTable{};
        std::optional<bool> separateByLogistics{};
        std::optional<bool> includeDriverCrossLogisticsSummary{};
        std::optional<bool> sendMessageText{};
        std::optional<bool> sendPdfFile{};
        std::optional<bool> sendTableFile{};
    };
    // The trip definition and the delivery format are kept.
    [[nodiscard]] ReportContentOptions copyWith(const Changes &changes) const;

    [[nodiscard]] QJsonObject toJson() const;
    // An empty object gives the default options.
    [[nodiscard]] static ReportContentOptions fromJson(const QJsonObject &json);

    friend bool operator==(const ReportContentOptions &, const ReportContentOptions &) = default;
};

Q_DECLARE_METATYPE(ReportContentOptions)
