/*
 * Cuts a text into runs of capitals and digits in one pass, then compares the runs in order with a
 * shape. One foreign character empties both runs and text, which fit() takes as no match. The text
 * is only viewed, so it must outlive the object and the views that run() returns.
 */
#include "character_runs.h"

#include "recognition_text.h"

CharacterRuns::CharacterRuns(QStringView text)
    : m_text(text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        Kind kind;
        if (RecognitionText::isAsciiUpper(c)) {
            kind = Kind::letters;
        } else if (RecognitionText::isAsciiDigit(c)) {
            kind = Kind::digits;
        } else {
            m_runs.clear();
            m_text = {};
            return;
        }
        if (m_runs.isEmpty() || m_runs.last().kind != kind)
            m_runs.append({kind, i, 0});
        ++m_runs.last().length;
    }
}

bool CharacterRuns::fit(std::initializer_list<Shape> shape) const
{
    if (m_text.isEmpty())
        return false;
    qsizetype index = 0;
    for (const Shape &expected : shape) {
        // A part that does not match is passed over if its minimum is 0, and the same run is then
        // tried against the next part.
        if (index < m_runs.size() && m_runs.at(index).kind == expected.kind
            && m_runs.at(index).length >= expected.minimum
            && m_runs.at(index).length <= expected.maximum) {
            ++index;
        } else if (expected.minimum > 0) {
            return false;
        }
    }
    return index == m_runs.size();
}

QStringView CharacterRuns::run(qsizetype index) const
{
    const Run &run = m_runs.at(index);
    return m_text.sliced(run.start, run.length);
}

bool CharacterRuns::fitDashed(QStringView text, std::initializer_list<Shape> parts)
{
    auto part = parts.begin();
    // Empty pieces count, so "12-" has a second piece that fits nothing.
    for (const QStringView piece : text.tokenize(u'-')) {
        if (part == parts.end() || !CharacterRuns(piece).fit({*part}))
            return false;
        ++part;
    }
    return part == parts.end();
}
