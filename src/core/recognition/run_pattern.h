#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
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
        if (!isValidUtf16(text))
            return;
        qsizetype start = 0;
        while (start < text.size()) {
            if (!m_starts.holds(text.at(start))) {
                start = nextCharacter(text, start);
            } else if (const qsizetype end = matchEnd(text, start, 0); end >= 0) {
                visit(text.sliced(start, end - start));
                start = end;
            } else {
                start = nextStart(text, start);
            }
        }
    }

    // The pieces of the text between the matches, empty ones included (QString::split).
    [[nodiscard]] QList<QStringView> split(QStringView text) const;
    // The text with every match replaced (QString::replace).
    [[nodiscard]] QString replaced(QStringView text, QStringView replacement) const;

private:
    static constexpr int unbounded = std::numeric_limits<int>::max();

    // A set of characters: ASCII ones by their code, all others at once in the last entry (only
    // a negated class holds them, as \d and \s are ASCII only).
    class CharacterSet
    {
    public:
        void add(char16_t ascii);
        void addRange(char16_t first, char16_t last);
        void negate();
        void unite(const CharacterSet &other);
        [[nodiscard]] bool intersects(const CharacterSet &other) const;
        // A high surrogate stands for its pair, which is not ASCII either.
        [[nodiscard]] bool holds(QChar c) const { return m_holds[std::min(c.unicode(), others)]; }

    private:
        static constexpr char16_t others = 0x80;
        std::array<bool, others + 1> m_holds{};
    };

    struct Step
    {
        CharacterSet characters;
        int minimum = 1;
        int maximum = 1;
        // Whether the rest of the pattern may start with one of this step's characters; only
        // then can giving characters back let the rest match.
        bool restMayStartWithIt = false;

        [[nodiscard]] bool givesBack() const { return minimum < maximum && restMayStartWithIt; }
    };

    // The end of a match of the steps from `step` on, starting at `at`, or -1.
    [[nodiscard]] qsizetype matchEnd(QStringView text, qsizetype at, qsizetype step) const;
    // Where a match may start after none started at `failed`.
    [[nodiscard]] qsizetype nextStart(QStringView text, qsizetype failed) const;

    // A text without surrogates, the common case, needs no closer look.
    [[nodiscard]] static bool isValidUtf16(QStringView text)
    {
        return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })
            || text.isValidUtf16();
    }

    // The text is valid UTF-16: a high surrogate is followed by its low one.
    [[nodiscard]] static qsizetype nextCharacter(QStringView text, qsizetype at)
    {
        return at + (text.at(at).isHighSurrogate() ? 2 : 1);
    }

    QVarLengthArray<Step, 8> m_steps;
    // What a match may start with.
    CharacterSet m_starts;
};
