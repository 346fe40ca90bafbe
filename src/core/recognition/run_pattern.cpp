#include "run_pattern.h"

#include <QtGlobal>

namespace {

// Reads a pattern from left to right; a pattern outside the supported kind stops at an
// assertion, as the patterns are constants of the rules.
class PatternReader
{
public:
    explicit PatternReader(QStringView expression)
        : m_expression(expression)
    {
    }

    [[nodiscard]] bool atEnd() const { return m_at >= m_expression.size(); }
    [[nodiscard]] char16_t peek() const
    {
        return atEnd() ? u'\0' : m_expression.at(m_at).unicode();
    }
    char16_t take()
    {
        const char16_t c = peek();
        ++m_at;
        return c;
    }
    bool takeIf(char16_t c)
    {
        if (atEnd() || peek() != c)
            return false;
        ++m_at;
        return true;
    }
    int takeNumber()
    {
        int number = 0;
        bool any = false;
        while (peek() >= u'0' && peek() <= u'9') {
            number = number * 10 + (take() - u'0');
            any = true;
        }
        check(any, "a repeat count expected");
        return number;
    }
    void check(bool condition, const char *what) const
    {
        Q_ASSERT_X(condition, "RunPattern",
                   qPrintable(m_expression.toString() + QLatin1String(": ") + QLatin1String(what)));
        Q_UNUSED(condition);
        Q_UNUSED(what);
    }

private:
    QStringView m_expression;
    qsizetype m_at = 0;
};

constexpr bool isAscii(char16_t c)
{
    return c < 0x80;
}

} // namespace

void RunPattern::CharacterSet::add(char16_t ascii)
{
    m_ascii[ascii / 64] |= quint64(1) << (ascii % 64);
}

void RunPattern::CharacterSet::addRange(char16_t first, char16_t last)
{
    for (char16_t c = first; c <= last; ++c)
        add(c);
}

void RunPattern::CharacterSet::negate()
{
    m_ascii[0] = ~m_ascii[0];
    m_ascii[1] = ~m_ascii[1];
    m_others = !m_others;
}

bool RunPattern::CharacterSet::holds(QStringView text, qsizetype at) const
{
    const char16_t c = text.at(at).unicode();
    return isAscii(c) ? (m_ascii[c / 64] >> (c % 64)) & 1 : m_others;
}

RunPattern::RunPattern(QStringView expression)
{
    PatternReader reader(expression);
    // \d, \s, or a punctuation character taken as it stands (\-, \\, \. ...).
    const auto addEscaped = [&reader](CharacterSet &set) {
        const char16_t c = reader.take();
        if (c == u'd') {
            set.addRange(u'0', u'9');
        } else if (c == u's') {
            set.addRange(u'\t', u'\r');
            set.add(u' ');
        } else {
            reader.check(isAscii(c) && !(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z')
                             && !(c >= u'0' && c <= u'9'),
                         "only \\d, \\s and escaped punctuation");
            set.add(c);
        }
    };
    const auto addClassMember = [&reader, &addEscaped](CharacterSet &set) {
        if (reader.takeIf(u'\\')) {
            addEscaped(set);
            return;
        }
        const char16_t first = reader.take();
        reader.check(isAscii(first) && first != u'[', "an ASCII class member expected");
        if (reader.peek() == u'-') {
            reader.take();
            const char16_t last = reader.take();
            reader.check(isAscii(last) && last != u']' && last != u'\\' && first <= last,
                         "a range of two ASCII characters expected");
            set.addRange(first, last);
        } else {
            set.add(first);
        }
    };

    int minimumLength = 0;
    while (!reader.atEnd()) {
        Step step;
        if (reader.takeIf(u'[')) {
            const bool negated = reader.takeIf(u'^');
            while (!reader.atEnd() && reader.peek() != u']')
                addClassMember(step.characters);
            reader.check(reader.takeIf(u']'), "an unclosed class");
            if (negated)
                step.characters.negate();
        } else if (reader.takeIf(u'\\')) {
            addEscaped(step.characters);
        } else {
            const char16_t c = reader.take();
            reader.check(isAscii(c) && QStringView(u"()|^$.*+?{}]").indexOf(QChar(c)) < 0,
                         "a plain ASCII character expected");
            step.characters.add(c);
        }

        if (reader.takeIf(u'?')) {
            step.minimum = 0;
        } else if (reader.takeIf(u'*')) {
            step.minimum = 0;
            step.maximum = unbounded;
        } else if (reader.takeIf(u'+')) {
            step.maximum = unbounded;
        } else if (reader.takeIf(u'{')) {
            step.minimum = reader.takeNumber();
            step.maximum = !reader.takeIf(u',') ? step.minimum
                : reader.peek() == u'}'         ? unbounded
                                                : reader.takeNumber();
            reader.check(reader.takeIf(u'}') && step.minimum <= step.maximum, "a bad repeat");
        }
        reader.check(reader.peek() != u'?' && reader.peek() != u'+', "no lazy repeats");
        minimumLength += step.minimum;
        m_steps.append(step);
    }
    reader.check(minimumLength > 0, "a pattern that can match an empty text");
}

QList<QStringView> RunPattern::split(QStringView text) const
{
    QList<QStringView> pieces;
    qsizetype pieceStart = 0;
    forEachMatch(text, [&](QStringView match) {
        const qsizetype matchStart = match.data() - text.data();
        pieces.append(text.sliced(pieceStart, matchStart - pieceStart));
        pieceStart = matchStart + match.size();
    });
    pieces.append(text.sliced(pieceStart));
    return pieces;
}

QString RunPattern::replaced(QStringView text, QStringView replacement) const
{
    const QList<QStringView> pieces = split(text);
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            result.append(replacement);
        result.append(pieces.at(i));
    }
    return result;
}

qsizetype RunPattern::nextCharacter(QStringView text, qsizetype at)
{
    // The text is valid UTF-16: a high surrogate is followed by its low one.
    return at + (text.at(at).isHighSurrogate() ? 2 : 1);
}

qsizetype RunPattern::matchEnd(QStringView text, qsizetype at, qsizetype step) const
{
    if (step == m_steps.size())
        return at;
    const Step &current = m_steps.at(step);
    // Take as many characters as the repeat allows, then give them back one at a time until
    // the rest of the pattern fits.
    QVarLengthArray<qsizetype, 20> ends{at};
    while (ends.size() - 1 < current.maximum && ends.last() < text.size()
           && current.characters.holds(text, ends.last())) {
        ends.append(nextCharacter(text, ends.last()));
    }
    for (qsizetype count = ends.size() - 1; count >= current.minimum; --count) {
        if (const qsizetype end = matchEnd(text, ends.at(count), step + 1); end >= 0)
            return end;
    }
    return -1;
}
