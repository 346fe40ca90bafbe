#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <limits>

// A regular expression of the plain kind that the cargo rules try on every recognised line: a
// sequence of single characters, character classes, \d and \s, each with an optional repeat
// ("?", "*", "+", "{n}", "{n,}", "{n,m}"), without alternation, group, anchor, dot or lazy
// repeat; "[A-Z]{2}[\s\-]?\d{4}" is one. It finds exactly what QRegularExpression finds in the
// same text: the leftmost match, every repeat greedy and giving back one character at a time,
// \d and \s ASCII only (\s is tab to carriage return and the blank), a surrogate pair one
// character, and no match at all in a text that is not valid UTF-16. Unlike the engine, it
// allocates nothing per attempt, which is most of the cost of such patterns on short lines.
class RunPattern
{
public:
    // The pattern must be of the kind above and unable to match an empty text (asserted).
    explicit RunPattern(QStringView expression);

    // Calls visit(QStringView match) for every match from left to right, none overlapping.
    template<typename Visit> void forEachMatch(QStringView text, Visit &&visit) const
    {
        if (!text.isValidUtf16())
            return;
        qsizetype start = 0;
        while (start < text.size()) {
            const qsizetype end = matchEnd(text, start, 0);
            if (end < 0) {
                start = nextCharacter(text, start);
                continue;
            }
            visit(text.sliced(start, end - start));
            start = end;
        }
    }

    // The pieces of the text between the matches, empty ones included (QString::split).
    [[nodiscard]] QList<QStringView> split(QStringView text) const;
    // The text with every match replaced (QString::replace).
    [[nodiscard]] QString replaced(QStringView text, QStringView replacement) const;

private:
    static constexpr int unbounded = std::numeric_limits<int>::max();

    // A set of characters: ASCII ones by their code, all others at once (only a negated class
    // holds them, as \d and \s are ASCII only).
    class CharacterSet
    {
    public:
        void add(char16_t ascii);
        void addRange(char16_t first, char16_t last);
        void negate();
        [[nodiscard]] bool holds(QStringView text, qsizetype at) const;

    private:
        quint64 m_ascii[2] = {0, 0};
        bool m_others = false;
    };

    struct Step
    {
        CharacterSet characters;
        int minimum = 1;
        int maximum = 1;
    };

    [[nodiscard]] qsizetype matchEnd(QStringView text, qsizetype at, qsizetype step) const;
    [[nodiscard]] static qsizetype nextCharacter(QStringView text, qsizetype at);

    QVarLengthArray<Step, 8> m_steps;
};
