#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The configuration of a company's fleet chat, stored as JSON text in the company profile.
// A default-constructed value is the default configuration, with the untranslated thread
// label.
struct ChatConfig
{
    bool groupEnabled = true;
    QString threadLabel = QStringLiteral("Робочий чат");
    // An empty list lets every planner post.
    QStringList plannerPhones;
    bool ownerCanPost = true;
    bool driverCanPost = true;
    QString whatsappGroupLink;
    QString whatsappGroupName;
    QString logisticsReportName;

    // Fields left out of a designated initializer are not changed.
    struct Changes
    {
        std::optional<bool> groupEnabled{};
        std::optional<QString> threadLabel{};
        std::optional<QStringList> plannerPhones{};
        std::optional<QString> whatsappGroupLink{};
        std::optional<QString> whatsappGroupName{};
        std::optional<QString> logisticsReportName{};
    };
    // Who may post as owner or driver is not changed here.
    [[nodiscard]] ChatConfig copyWith(const Changes &changes) const;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QString toJsonString() const;
    // Never fails: blank, undecodable or non-object text gives the default configuration.
    [[nodiscard]] static ChatConfig fromJsonString(const std::optional<QString> &json);

    friend bool operator==(const ChatConfig &, const ChatConfig &) = default;
};
