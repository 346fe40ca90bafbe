/*
 * Turns a small regular-expression dialect into a list of steps, each a character set with repeat
 * bounds, and matches texts against that list. The constructor parses the expression once, then
 * walks the steps backwards to work out what may follow each step and what may open a match.
 * matchEnd relies on that result to decide whether giving characters back can help, and nextStart
 * to skip starts that would fail again. Splitting and replacing are both built on the matches
 * found this way, and matching changes no member.
 */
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
        // The zero at the end lets callers compare the next character without a bounds check of
        // their own.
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
    // The condition is evaluated by the caller, so a takeIf passed in here consumes its character
    // even in builds where assertions are off.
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
    // Only ASCII may come in: index 0x80 is within the array but stands for all other characters
    // together.
    m_holds.at(ascii) = true;
}

void RunPattern::CharacterSet::addRange(char16_t first, char16_t last)
{
    for (char16_t c = first; c <= last; ++c)
        add(c);
}

bool RunPattern::CharacterSet::intersects(const CharacterSet &other) const
{
    for (std::size_t i = 0; i < m_holds.size(); ++i) {
        if (m_holds[i] && other.m_holds[i])
            return true;
    }
    return false;
}

void RunPattern::CharacterSet::unite(const CharacterSet &other)
{
    for (std::size_t i = 0; i < m_holds.size(); ++i)
        m_holds[i] = m_holds[i] || other.m_holds[i];
}

void RunPattern::CharacterSet::negate()
{
    // The entry for non-ASCII characters flips too, so [^A] also holds every character outside
    // ASCII.
    for (bool &held : m_holds)
        held = !held;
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
            // Escaped letters and digits such as \w, \b or \1 have meanings of their own in
            // regular expressions, so they are refused rather than taken literally.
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
        // A dash after a plain member always opens a range, and "[A-]" fails the check below; a
        // literal dash is escaped or put first.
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
            // Negating has to wait until all members are in, as a later add would put an excluded
            // character back.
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
            // "{2}" gives 2 to 2, "{2,}" 2 to unbounded and "{2,4}" 2 to 4. The closing brace is
            // only peeked at here, as the check below consumes it.
            step.maximum = !reader.takeIf(u',') ? step.minimum
                : reader.peek() == u'}'         ? unbounded
                                                : reader.takeNumber();
            reader.check(reader.takeIf(u'}') && step.minimum <= step.maximum, "a bad repeat");
        }
        reader.check(reader.peek() != u'?' && reader.peek() != u'+', "no lazy repeats");
        minimumLength += step.minimum;
        m_steps.append(step);
    }
    // forEachMatch goes on from the end of each match, so an empty match would hold it at the same
    // place forever.
    reader.check(minimumLength > 0, "a pattern that can match an empty text");

    // What the rest of the pattern after each step may start with: the characters of the
    // following steps up to the first one that must match.
    CharacterSet restStarts;
    for (qsizetype step = m_steps.size() - 1; step >= 0; --step) {
        Step &current = m_steps[step];
        // Compared before the step's own characters join restStarts, which at this point describes
        // only the steps after it. For "A?\d" the digits come first, then A joins them because its
        // step may be skipped, so a match may start with either. The last step meets an empty set
        // and never gives back.
        current.restMayStartWithIt = current.characters.intersects(restStarts);
        if (current.minimum > 0)
            restStarts = current.characters;
        else
            restStarts.unite(current.characters);
    }
    m_starts = restStarts;
}

// The pieces are views into the text, which must outlive them. There is one more piece than there
// are matches: splitting "1A" at \d gives an empty piece and "A".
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
        // Each gap between two pieces is one match. The replacement goes in literally, without
        // group references.
        if (i > 0)
            result.append(replacement);
        result.append(pieces.at(i));
    }
    return result;
}

namespace {

// Needs at least one character before the place, in valid UTF-16, where a low surrogate is always
// the second half of a pair.
qsizetype previousCharacter(QStringView text, qsizetype at)
{
    return at - (text.at(at - 1).isLowSurrogate() ? 2 : 1);
}

} // namespace

// Recurses one level per step, so the depth is bounded by the length of the pattern. With
// "\d{1,3}5" on "455" the first step takes all three digits, the 5 finds nothing left, one digit
// is given back and the match ends at 3.
qsizetype RunPattern::matchEnd(QStringView text, qsizetype at, qsizetype step) const
{
    if (step == m_steps.size())
        return at;
    const Step &current = m_steps.at(step);
    // Take as many characters as the repeat allows, then give them back one at a time until
    // the rest of the pattern fits.
    int count = 0;
    qsizetype end = at;
    while (count < current.maximum && end < text.size() && current.characters.holds(text.at(end))) {
        end = nextCharacter(text, end);
        ++count;
    }
    if (count < current.minimum)
        return -1;
    // Either the count is fixed, or the rest cannot start with a character given back, so one try
    // at the full take decides.
    if (!current.givesBack())
        return matchEnd(text, end, step + 1);
    for (;; --count) {
        if (const qsizetype found = matchEnd(text, end, step + 1); found >= 0)
            return found;
        if (count == current.minimum)
            return -1;
        end = previousCharacter(text, end);
    }
}

qsizetype RunPattern::nextStart(QStringView text, qsizetype failed) const
{
    const Step &first = m_steps.first();
    // A first step that may be skipped or may give back allows no conclusion about later starts,
    // so only one character is passed over.
    if (first.minimum == 0 || first.givesBack())
        return nextCharacter(text, failed);
    // The first step keeps what it takes. A start further into its run of characters that
    // still reaches the run's end meets the same rest there with fewer characters: it fails
    // too. A start whose take ends inside the run fails as well when the rest cannot start
    // with those characters; the first start worth trying then takes the most up to the end.
    const int limit
        = first.restMayStartWithIt && first.maximum < unbounded ? first.maximum + 1 : unbounded;
    // The failed start passed the m_starts test and the first step is required here, so the run
    // holds at least one character and the search always moves forward.
    qsizetype end = failed;
    int count = 0;
    while (count < limit && end < text.size() && first.characters.holds(text.at(end))) {
        end = nextCharacter(text, end);
        ++count;
    }
    // The run is short enough for one take to reach its end, so every start inside it fails like
    // this one.
    if (count <= first.maximum)
        return end;
    if (first.restMayStartWithIt)
        return nextCharacter(text, failed);
    // With "[A-Z]{2}\d" on "ABCD1" the run ends at 4, and stepping back two characters gives 2,
    // where "CD1" matches; the start at 1 is skipped.
    for (int taken = 0; taken < first.maximum; ++taken)
        end = previousCharacter(text, end);
    return end;
}
