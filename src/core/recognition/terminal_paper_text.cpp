#include "terminal_paper_text.h"

#include "recognition_text.h"

#include <algorithm>
#include <array>

namespace {

using PaperField = TerminalPaperText::Field;

struct PaperLabel
{
    QStringView word;
    PaperField field;
};

// The labels of terminal papers and container doors, in English and Dutch. Where one label
// begins another, the longer is taken.
constexpr std::array<PaperLabel, 35> paperLabels{{
    {u"TRUCK", PaperField::truck},
    {u"TRACTOR", PaperField::truck},
    {u"TREKKER", PaperField::truck},
    {u"CHASSIS", PaperField::chassis},
    {u"TRAILER", PaperField::chassis},
    {u"OPLEGGER", PaperField::chassis},
    {u"CONTAINER", PaperField::container},
    {u"CONTAINERNUMMER", PaperField::container},
    {u"CNTR", PaperField::container},
    {u"SEAL", PaperField::seal},
    {u"ZEGEL", PaperField::seal},
    {u"ZEGELNR", PaperField::seal},
    {u"PLOMBA", PaperField::seal},
    {u"TYPE", PaperField::type},
    {u"SIZE/TYPE", PaperField::type},
    {u"SIZE TYPE", PaperField::type},
    {u"ISO TYPE", PaperField::type},
    {u"ISO CODE", PaperField::type},
    {u"CONTAINER TYPE", PaperField::type},
    {u"CONTAINERTYPE", PaperField::type},
    {u"TARE", PaperField::weight},
    {u"TARA", PaperField::weight},
    {u"GROSS", PaperField::weight},
    {u"MAX GROSS", PaperField::weight},
    {u"MAX. GROSS", PaperField::weight},
    {u"MGW", PaperField::weight},
    {u"NET", PaperField::weight},
    {u"NETTO", PaperField::weight},
    {u"PAYLOAD", PaperField::weight},
    {u"CU.CAP.", PaperField::cubage},
    {u"CU. CAP.", PaperField::cubage},
    {u"CU CAP", PaperField::cubage},
    {u"CUBIC CAPACITY", PaperField::cubage},
    {u"CUBATURE", PaperField::cubage},
    {u"VOLUME", PaperField::cubage},
}};

// Words that may stand between a label and its value: "SEAL NO.", "TRUCK PLATE".
constexpr std::array<QStringView, 6> labelQualifiers{u"NO",     u"NR",    u"NUMBER",
                                                     u"NUMMER", u"PLATE", u"ID"};

[[nodiscard]] bool isPaperWordCharacter(QChar c)
{
    return RecognitionText::isAsciiUpper(c) || RecognitionText::isAsciiDigit(c);
}

// Whether the word stands at the place in the line as a word of its own.
[[nodiscard]] bool wordAt(QStringView line, qsizetype at, QStringView word)
{
    if (at > 0 && isPaperWordCharacter(line.at(at - 1)))
        return false;
    if (!line.sliced(at).startsWith(word))
        return false;
    const qsizetype end = at + word.size();
    return end == line.size() || !isPaperWordCharacter(line.at(end))
        || !isPaperWordCharacter(word.back());
}

// A label found on a line, and where its value begins.
struct LabelAt
{
    qsizetype start = 0;
    qsizetype valueStart = 0;
    PaperField field = PaperField::truck;
};

// Past the blanks and marks between a label and its value, and a qualifier word among them.
qsizetype valueStartAfter(QStringView line, qsizetype at)
{
    const auto skipMarks = [&line](qsizetype from) {
        while (from < line.size()) {
            const QChar c = line.at(from);
            const bool lonelyDash
                = c == u'-' && (from + 1 == line.size() || line.at(from + 1) == u' ');
            if (c != u' ' && c != u':' && c != u'.' && c != u'#' && c != u'=' && !lonelyDash)
                break;
            ++from;
        }
        return from;
    };
    at = skipMarks(at);
    for (const QStringView qualifier : labelQualifiers) {
        if (wordAt(line, at, qualifier))
            return skipMarks(at + qualifier.size());
    }
    return at;
}

// The labels of an upper-case line, left to right; the longest where several begin at a place.
QList<LabelAt> labelsOf(QStringView line)
{
    QList<LabelAt> found;
    for (qsizetype at = 0; at < line.size(); ++at) {
        const PaperLabel *longest = nullptr;
        for (const PaperLabel &label : paperLabels) {
            if ((!longest || label.word.size() > longest->word.size())
                && wordAt(line, at, label.word)) {
                longest = &label;
            }
        }
        if (!longest)
            continue;
        const qsizetype end = at + longest->word.size();
        found.append({at, valueStartAfter(line, end), longest->field});
        at = end - 1;
    }
    return found;
}

} // namespace

TerminalPaperText::TerminalPaperText(QStringView text)
{
    QStringList lines;
    for (const QString &line : RecognitionText::nonEmptyLines(text))
        lines.append(RecognitionText::upper(RecognitionText::collapseWhitespace(line)));

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QList<LabelAt> labels = labelsOf(line);
        const QString before
            = line.first(labels.isEmpty() ? line.size() : labels.first().start).trimmed();
        if (!before.isEmpty())
            m_unlabelled.append(before);
        for (qsizetype l = 0; l < labels.size(); ++l) {
            const LabelAt &label = labels.at(l);
            const qsizetype end = l + 1 < labels.size() ? labels.at(l + 1).start : line.size();
            const QString name = line.sliced(label.start, label.valueStart - label.start).trimmed();
            // Marks and qualifiers are no labels: a value starts at or before the next label.
            QString value = line.sliced(label.valueStart, end - label.valueStart).trimmed();
            // A label alone on its line heads the line under it.
            const bool alone = labels.size() == 1 && before.isEmpty() && value.isEmpty();
            if (alone && i + 1 < lines.size() && labelsOf(lines.at(i + 1)).isEmpty())
                value = lines.at(++i);
            m_labelled.append({label.field, name, value});
        }
    }
}

bool TerminalPaperText::labels(Field field) const
{
    return std::any_of(m_labelled.begin(), m_labelled.end(),
                       [field](const Labelled &labelled) { return labelled.field == field; });
}

QStringList TerminalPaperText::values(Field field) const
{
    QStringList found;
    for (const Labelled &labelled : m_labelled) {
        if (labelled.field == field)
            found.append(labelled.value);
    }
    return found;
}

QStringList TerminalPaperText::pieces(std::initializer_list<Field> fields) const
{
    QStringList found;
    for (const Labelled &labelled : m_labelled) {
        if (std::find(fields.begin(), fields.end(), labelled.field) != fields.end())
            found.append(QString(labelled.label + u' ' + labelled.value).trimmed());
    }
    return found;
}
