#pragma once

#include "report_content_options.h"
#include "report_enums.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// Where one report of an event goes and what it contains. The stored form leaves out what
// reading restores by itself.
struct ReportDeliveryRoute
{
    ReportRecipientId recipient = ReportRecipientId::planner;
    ReportChannelId channel = ReportChannelId::internalChat;
    ReportFrequency frequency = ReportFrequency::immediately;
    ReportMessageLang messageLang = ReportMessageLang::uk;
    ReportDetailLevel detailLevel = ReportDetailLevel::medium;
    QString customPhone;
    QString customEmail;
    // Name shown for a custom or WhatsApp-group recipient.
    QString customLabel;
    QString whatsappGroupLink;
    ReportContentOptions content;

    // A route with empty custom texts and the default content.
    [[nodiscard]] static ReportDeliveryRoute
    create(ReportRecipientId recipient, ReportChannelId channel, ReportFrequency frequency,
           ReportMessageLang messageLang, ReportDetailLevel detailLevel);

    // Fields left out of a designated initializer are not changed.
    struct Changes
    {
        std::optional<ReportRecipientId> recipient{};
        std::optional<ReportChannelId> channel{};
        std::optional<ReportFrequency> frequency{};
        std::optional<ReportMessageLang> messageLang{};
        std::optional<ReportDetailLevel> detailLevel{};
        std::optional<QString> customPhone{};
        std::optional<QString> customEmail{};
        std::optional<QString> customLabel{};
        std::optional<QString> whatsappGroupLink{};
        std::optional<ReportContentOptions> content{};
    };
    [[nodiscard]] ReportDeliveryRoute copyWith(const Changes &changes) const;

    [[nodiscard]] QJsonObject toJson() const;
    // Names that match no value, wrong types and missing keys give the defaults; a missing
    // language is English for the owner and WhatsApp groups, else Ukrainian.
    [[nodiscard]] static ReportDeliveryRoute fromJson(const QJsonObject &json);

    // The one-line summary of the report settings panel and of dispatch log lines.
    [[nodiscard]] QString summaryLabel() const;

    // The language a route gets when none is stored.
    [[nodiscard]] static ReportMessageLang defaultLanguageFor(ReportRecipientId recipient);

    friend bool operator==(const ReportDeliveryRoute &, const ReportDeliveryRoute &) = default;
};

Q_DECLARE_METATYPE(ReportDeliveryRoute)
