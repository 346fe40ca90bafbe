#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// A driver's tip about a terminal (a terminal_instructions row), voted up by other drivers and
// shown in the reader's language.
struct TerminalInstruction
{
    QString id{};
    QString locationId{};
    QString authorPhone{};
    QString text{}; // in the author's language
    QString sourceLang = QStringLiteral("en");
    int upvotes = 0;
    QDateTime createdAt{};
    QString translatedText{}; // in the reader's language; empty as read from a row
    QString phase = QStringLiteral("general"); // a TerminalPhase code

    bool operator==(const TerminalInstruction &) const = default;

    // The tip as the reader sees it: the translation when there is one.
    [[nodiscard]] QString body() const { return translatedText.isEmpty() ? text : translatedText; }

    // Nothing when "upvotes" holds something other than a number. Without a readable creation
    // time the tip was created now.
    [[nodiscard]] static std::optional<TerminalInstruction> fromRow(const QJsonObject &row,
                                                                    const QDateTime &now);
};
