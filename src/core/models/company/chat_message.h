#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// One message of the fleet chat (a chat_messages row), written by a person, the system or the
// automatic reports, possibly with photos, shown in the reader's language.
struct ChatMessage
{
    QString id{};
    QDateTime createdAt{};
    QString companyId{};
    QString threadId{};
    QString senderPhone{}; // digits
    QString senderName{};
    QString senderRole = QStringLiteral("driver"); // "system" for system messages
    QString messageType
        = QStringLiteral("text"); // "photo", "system", "auto_report", "planning_task"
    QString body{}; // in the sender's language
    QStringList imageUrls{};
    QString eventId{}; // the event an automatic report is about
    QString sourceLang{};
    QString translatedBody{}; // in the reader's language; empty as read from a row

    bool operator==(const ChatMessage &) const = default;

    [[nodiscard]] bool isPlanningTask() const;
    [[nodiscard]] bool isAutoReport() const;
    [[nodiscard]] bool isPhoto() const;
    [[nodiscard]] bool isSystem() const;
    // The translation when it holds more than white space, else the body.
    [[nodiscard]] QString visibleBody() const;

    // Without a readable sending time the message was sent now.
    [[nodiscard]] static ChatMessage fromRow(const QJsonObject &row, const QDateTime &now);
};
