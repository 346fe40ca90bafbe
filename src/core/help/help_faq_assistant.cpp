/*
 * Finds the help card that fits a typed question best, without any state between calls. answer()
 * turns the question into lower-case keywords, scores every card against them and joins the
 * winner's title and body. Matching is by substring, so word endings matter only where the keyword
 * itself carries them.
 */
#include "help_faq_assistant.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype minimumQuestion = 2;
constexpr qsizetype minimumKeyword = 3;
constexpr qsizetype longKeyword = 5;
constexpr int longKeywordPoints = 3;
constexpr int shortKeywordPoints = 2;
constexpr int titlePoints = 4;
constexpr int minimumAnswerScore = 2;

} // namespace

QStringList HelpFaqAssistant::keywords(const QString &question)
{
    const QString query = question.trimmed().toLower();
    static const QRegularExpression separators(u"[^a-zа-яіїєґ0-9]+"_s,
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList words;
    // "Як CMR у рейсі" gives "cmr" and "рейсі"; the two-letter "як" and the one-letter "у" fall
    // out.
    for (const QString &piece : query.split(separators, Qt::SkipEmptyParts)) {
        if (piece.size() >= minimumKeyword && !words.contains(piece))
            words << piece;
    }
    // Two-letter questions still get a search: "ТТ" leaves no word of three letters, so "тт"
    // itself becomes the keyword.
    if (words.isEmpty()) {
        static const QRegularExpression whiteSpace(u"\\s+"_s);
        const QString joined = QString(query).remove(whiteSpace);
        if (joined.size() >= minimumQuestion)
            words << joined;
    }
    return words;
}

int HelpFaqAssistant::score(const FaqItem &item, const QStringList &keywords)
{
    const QString title = item.title.toLower();
    const QString text = title + u'\n' + item.body.toLower();
    int total = 0;
    for (const QString &keyword : keywords) {
        // The text includes the title, so a title hit counts twice: a five-letter keyword there
        // earns 3 + 4 = 7, in the body alone 3.
        if (text.contains(keyword))
            total += keyword.size() >= longKeyword ? longKeywordPoints : shortKeywordPoints;
        if (title.contains(keyword))
            total += titlePoints;
    }
    return total;
}

std::optional<QString> HelpFaqAssistant::answer(const QString &question,
                                                const QList<FaqItem> &items)
{
    if (question.trimmed().size() < minimumQuestion || items.isEmpty())
        return std::nullopt;
    const QStringList words = keywords(question);
    if (words.isEmpty())
        return std::nullopt;
    const FaqItem *best = nullptr;
    int bestScore = 0;
    for (const FaqItem &item : items) {
        const int itemScore = score(item, words);
        // Only a higher score replaces the best card, so on a tie the earlier card in the list
        // wins.
        if (!best || itemScore > bestScore) {
            best = &item;
            bestScore = itemScore;
        }
    }
    if (bestScore < minimumAnswerScore)
        return std::nullopt;
    return best->title + u"\n\n"_s + best->body;
}
