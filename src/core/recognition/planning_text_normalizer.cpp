#include "planning_text_normalizer.h"

#include "recognition_text.h"

#include <QRegularExpression>

#include <array>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct PlanningTextNormalizerPatterns
{
    QRegularExpression containerInThreeGroups
        = RecognitionText::compile(u"\\b([A-Z0-9]{4})\\s+(\\d{3})\\s+(\\d{4})\\b"_s);
    QRegularExpression containerInTwoGroups
        = RecognitionText::compile(u"\\b([A-Z0-9]{4})\\s+(\\d{7})\\b"_s);
    QRegularExpression numberedLoading
        = RecognitionText::compile(u"(?<![A-Z0-9])(\\d{1,2})\\s+(LOADING|UNLOADING)\\b"_s);
    QRegularExpression standaloneSara
        = RecognitionText::compile(u"(?<![A-Z0-9])SARA(?![A-Z0-9])"_s);
    QRegularExpression manyLineBreaks = RecognitionText::compile(u"\\n{3,}"_s, Qt::CaseSensitive);
};

const PlanningTextNormalizerPatterns &planningTextNormalizerPatterns()
{
    static const PlanningTextNormalizerPatterns compiled;
    return compiled;
}

// Misreadings of marker words, found in any case and written as on the right; rows whose sides
// are equal only bring the word to upper case.
constexpr std::array<std::pair<QStringView, QStringView>, 15> misreadings{{
    {u"PICK1NG UP", u"PICKING UP"},
    {u"PICKING LIP", u"PICKING UP"},
    {u"PICKINGLIP", u"PICKING UP"},
    {u"PICK1NG OFF", u"PICKING OFF"},
    {u"UNIOADING", u"UNLOADING"},
    {u"UNLQADING", u"UNLOADING"},
    {u"LQSSEN", u"LOSSEN"},
    {u"LOSSEN B1J", u"LOSSEN BIJ"},
    {u"LADEN B1J", u"LADEN BIJ"},
    {u"ZEGELNR", u"ZEGELNR"},
    {u"ZEGEINR", u"ZEGELNR"},
    {u"CONTAlNERNUMMER", u"CONTAINERNUMMER"},
    {u"CONTAINERNUMMER", u"CONTAINERNUMMER"},
    {u"REFERENT1E", u"REFERENTIE"},
    {u"TRANSPORTOPDRACHT", u"TRANSPORTOPDRACHT"},
}};

enum class MarkerRule {
    // Put at the start of a line, in upper case.
    plain,
    // Put at the start of a line in its own case, unless a number stands before it
    // ("20 UNLOADING").
    numbered,
};

struct Marker
{
    QStringView text;
    MarkerRule rule = MarkerRule::plain;
    // Words that, standing before the marker on its line, make one phrase with it
    // ("ORDER REFERENTIE", "NON-FRANCO"); a trailing blank stands for any run of blanks.
    std::array<QStringView, 3> phraseHeads{};
};

// Longer phrases come before the shorter ones that begin the same way.
const std::array<Marker, 44> markers{{
    {u"TRANSPORTOPDRACHT"},
    {u"TRANSPORT OPDRACHT"},
    {u"TRANSPORT ORDER"},
    {u"SHIPMENT ORDER"},
    {u"DRIVER ASSIGNMENT"},
    {u"INSTRUCTIE"},
    {u"INSTRUCTION TRUCK"},
    {u"INSTRUCTION"},
    {u"PICKING UP"},
    {u"PICK UP FULL"},
    {u"PICK UP"},
    {u"LOADING PLACE"},
    {u"UNLOADING PLACE"},
    {u"DELIVER FULL"},
    {u"UNLOADING", MarkerRule::numbered},
    {u"LOSSEN BIJ"},
    {u"LOSSEN"},
    {u"LADEN BIJ"},
    {u"LADEN", MarkerRule::numbered},
    {u"PICKING OFF"},
    {u"PICK OFF"},
    {u"CONTAINERNUMMER"},
    {u"CONTAINER NUMBER"},
    {u"CONTAINERTYPE"},
    {u"ZEGELNR"},
    {u"ZEGEL NR"},
    {u"TAR CODE"},
    {u"TAR "},
    {u"ADRES"},
    {u"ADDRESS"},
    {u"REDERIJ"},
    {u"GOEDEREN"},
    {u"TEMPERATUUR"},
    {u"REF."},
    {u"REF:"},
    {u"SITRA REFERENTIE"},
    {u"ORDER REFERENTIE"},
    {u"REFERENTIE", MarkerRule::plain, {u"SITRA ", u"ORDER "}},
    {u"DATUM / UUR"},
    {u"DATUM/UUR"},
    {u"PALLETRUIL"},
    {u"FRANCO", MarkerRule::plain, {u"NON-", u"NON ", u"NIET "}},
    {u"NON-FRANCO"},
    {u"NON FRANCO"},
}};

[[nodiscard]] bool isAsciiLetterOrDigit(QChar c)
{
    return RecognitionText::isAsciiDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

[[nodiscard]] bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Whether the text before a marker ends with one of the marker's phrase heads.
[[nodiscard]] bool completesPhrase(QStringView before, const Marker &marker)
{
    QStringView word = before;
    while (!word.isEmpty() && isBlank(word.back()))
        word.chop(1);
    const bool blanksBetween = word.size() < before.size();
    for (const QStringView head : marker.phraseHeads) {
        if (head.isEmpty())
            continue;
        const bool headEndsInBlank = head.endsWith(u' ');
        if (headEndsInBlank == blanksBetween
            && word.endsWith(headEndsInBlank ? head.chopped(1) : head, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// Whether the text before a numbered marker ends with a digit and white space.
[[nodiscard]] bool followsNumber(QStringView before)
{
    QStringView rest = before;
    while (!rest.isEmpty() && rest.back().isSpace())
        rest.chop(1);
    return rest.size() < before.size() && !rest.isEmpty()
        && RecognitionText::isAsciiDigit(rest.back());
}

// Whether the occurrence of the marker at `at` stays where it is.
[[nodiscard]] bool staysInPlace(QStringView text, qsizetype at, const Marker &marker)
{
    const QStringView before = text.first(at);
    if (!before.isEmpty() && (before.back() == u'\n' || isAsciiLetterOrDigit(before.back())))
        return true;
    if (completesPhrase(before, marker))
        return true;
    return marker.rule == MarkerRule::numbered && followsNumber(before);
}

// A text and its ASCII upper-case form, with the same offsets: markers are searched for in
// any case in the one and cut from the other.
struct CasedText
{
    QString text;
    QString upper;

    static CasedText of(const QString &text) { return {text, RecognitionText::asciiUpper(text)}; }
};

// Builds a new text and its upper-case form from pieces of an old one and inserted texts.
class CasedTextBuilder
{
public:
    explicit CasedTextBuilder(const CasedText &source)
        : m_source(source)
    {
    }

    // Copies the old text up to the offset.
    void copyUpTo(qsizetype end)
    {
        m_result.text.append(QStringView(m_source.text).sliced(m_copied, end - m_copied));
        m_result.upper.append(QStringView(m_source.upper).sliced(m_copied, end - m_copied));
        m_copied = end;
    }
    void insert(QStringView piece)
    {
        m_result.text.append(piece);
        m_result.upper.append(RecognitionText::asciiUpper(piece));
        m_changed = true;
    }
    void skip(qsizetype length) { m_copied += length; }

    // The new text; the old one when nothing changed.
    [[nodiscard]] CasedText finish()
    {
        if (!m_changed)
            return m_source;
        copyUpTo(m_source.text.size());
        return m_result;
    }

private:
    const CasedText &m_source;
    CasedText m_result;
    qsizetype m_copied = 0;
    bool m_changed = false;
};

CasedText breakBeforeMarker(const CasedText &source, const Marker &marker)
{
    CasedTextBuilder result(source);
    const qsizetype length = marker.text.size();
    for (qsizetype at = source.upper.indexOf(marker.text); at >= 0;
         at = source.upper.indexOf(marker.text, at + length)) {
        if (staysInPlace(source.text, at, marker))
            continue;
        result.copyUpTo(at);
        result.insert(u"\n");
        if (marker.rule == MarkerRule::plain) {
            result.insert(marker.text);
            result.skip(length);
        }
    }
    return result.finish();
}

// Every occurrence of the ASCII word, in any case, replaced.
CasedText replaceIgnoringCase(const CasedText &source, QStringView word, QStringView replacement)
{
    CasedTextBuilder result(source);
    const QString upperWord = RecognitionText::asciiUpper(word);
    for (qsizetype at = source.upper.indexOf(upperWord); at >= 0;
         at = source.upper.indexOf(upperWord, at + upperWord.size())) {
        result.copyUpTo(at);
        result.insert(replacement);
        result.skip(upperWord.size());
    }
    return result.finish();
}

QString replaceMatches(const QString &text, const QRegularExpression &expression,
                       const std::function<QString(const QRegularExpressionMatch &)> &replacement)
{
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result.append(QStringView(text).sliced(copied, match.capturedStart() - copied));
        result.append(replacement(match));
        copied = match.capturedEnd();
    }
    if (copied == 0)
        return text;
    result.append(QStringView(text).sliced(copied));
    return result;
}

} // namespace

QString PlanningTextNormalizer::normalize(QStringView input)
{
    const PlanningTextNormalizerPatterns &p = planningTextNormalizerPatterns();
    CasedText repaired
        = CasedText::of(RecognitionText::withPlainBlanks(input.toString()).replace(u'\r', u'\n'));
    for (const auto &[found, written] : misreadings)
        repaired = replaceIgnoringCase(repaired, found, written);

    QString text = repaired.text;
    text.replace(p.containerInThreeGroups, u"\\1\\2\\3"_s);
    text.replace(p.containerInTwoGroups, u"\\1\\2"_s);

    text = replaceMatches(
        text, p.numberedLoading, [](const QRegularExpressionMatch &match) -> QString {
            return u'\n' + match.captured(1) + u' ' + RecognitionText::upper(match.captured(2));
        });
    text = replaceMatches(
        text, p.standaloneSara,
        [](const QRegularExpressionMatch &match) -> QString { return u'\n' + match.captured(); });

    CasedText marked = CasedText::of(text);
    for (const Marker &marker : markers)
        marked = breakBeforeMarker(marked, marker);

    return marked.text.replace(p.manyLineBreaks, u"\n\n"_s).trimmed();
}
