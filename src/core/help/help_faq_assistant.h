#pragma once

#include <QList>
#include <QString>

#include <optional>

// One card of the driver's help: a question and its answer, in the interface language.
struct FaqItem
{
    QString title;
    QString body;

    friend bool operator==(const FaqItem &, const FaqItem &) = default;
};

// Answers a short question offline from the help cards by keyword scoring: every keyword found
// in a card's text counts, more when it is long and again when the title holds it.
class HelpFaqAssistant
{
public:
    // The best card's title, a blank line and its body; nothing when no card fits.
    [[nodiscard]] static std::optional<QString> answer(const QString &question,
                                                       const QList<FaqItem> &items);
    // The words of at least 3 letters, each once; or, when there are none, the whole question
    // without white space if that has at least 2 characters.
    [[nodiscard]] static QStringList keywords(const QString &question);
    [[nodiscard]] static int score(const FaqItem &item, const QStringList &keywords);
};
