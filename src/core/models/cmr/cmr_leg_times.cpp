/*
 * Keeps the leg times in two forms, JSON with full date-times and a text block inside a box text
 * with minute-precision stamps. One table ties each leg's field to its JSON key and line prefix,
 * and emptiness, JSON and both directions of the block loop over it, so writing and reading share
 * the same words. Writing goes from the set times through toNotesBlock to withNotesBlock, which
 * puts the block into the box text. Reading finds the block, parses it line by line and gives each
 * stamp a year from a reference time; the first bad line rejects the whole block.
 */
#include "cmr_leg_times.h"

#include "core/models/common/json_fields.h"
#include "core/models/common/stored_values.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct Leg
{
    QStringView key;
    QStringView linePrefix;
    std::optional<QDateTime> CmrLegTimes::*field;
};

// The table order is the line order of the written block. A leg without an entry here would be
// ignored by isEmpty, the JSON and the block. The prefixes are also what parseLine matches, so
// changing one makes lines already written with it unreadable.
constexpr std::array legs{
    Leg{u"arrivedPickup", u"Arrived pickup: ", &CmrLegTimes::arrivedPickup},
    Leg{u"tookContainer", u"Took container: ", &CmrLegTimes::tookContainer},
    Leg{u"arrivedUncoupled", u"Arrived uncoupled: ", &CmrLegTimes::arrivedUncoupled},
    Leg{u"arrivedCoupled", u"Arrived coupled: ", &CmrLegTimes::arrivedCoupled},
    Leg{u"arrivedDropHandover", u"Arrived drop/handover: ", &CmrLegTimes::arrivedDropHandover},
    Leg{u"leftTerminal", u"Left terminal: ", &CmrLegTimes::leftTerminal},
};

// Where the first block of a box text lies: its start marker, and the end of the first
// end marker after it (-1 when there is none).
struct BlockSpan
{
    qsizetype start = -1;
    qsizetype end = -1;
};

BlockSpan findBlock(const QString &text)
{
    BlockSpan span;
    span.start = text.indexOf(CmrLegTimes::blockStartMarker);
    if (span.start < 0)
        return span;
    // The search starts behind the start marker, so an end marker that stands earlier in the text
    // is not taken for this block's end.
    const qsizetype endMarker = text.indexOf(CmrLegTimes::blockEndMarker,
                                             span.start + CmrLegTimes::blockStartMarker.size());
    if (endMarker >= 0)
        span.end = endMarker + CmrLegTimes::blockEndMarker.size();
    return span;
}

// The stamp's day and time in the year nearest to the reference; nullopt when that day
// exists in none of the candidate years.
std::optional<QDateTime> nearestTime(int day, int month, const QTime &time,
                                     const QDateTime &reference)
{
    std::optional<QDateTime> nearest;
    // The neighbouring years matter around New Year: with a reference of 2 January 2026, the stamp
    // 30/12 lies 3 days away in 2025 but almost a year away in 2026, so 2025 wins. 29/02 with a
    // reference in 2026 gives nothing, as none of 2025 to 2027 is a leap year.
    for (const int year :
         {reference.date().year() - 1, reference.date().year(), reference.date().year() + 1}) {
        const QDate date(year, month, day);
        if (!date.isValid())
            continue;
        // Copying the reference before setting day and time is what carries its time zone over to
        // the result.
        QDateTime candidate = reference;
        candidate.setDate(date);
        candidate.setTime(time);
        if (!nearest || qAbs(candidate.secsTo(reference)) < qAbs(nearest->secsTo(reference)))
            nearest = candidate;
    }
    return nearest;
}

struct ParsedLine
{
    // Points into the static table, so it stays valid after parseLine returns.
    const Leg *leg = nullptr;
    QDateTime time;
    QString label;
};

std::optional<ParsedLine> parseLine(const QString &line, const QDateTime &reference)
{
    // The label group is greedy up to the closing bracket at the line's end, so a label such as
    // "Quay 5 (north)" comes back whole. Without a label the fifth capture is empty.
    static const QRegularExpression stampPattern(
        u"^([0-9]{2})/([0-9]{2}) ([0-9]{2}):([0-9]{2})(?: \\((.+)\\))?$"_s);
    for (const Leg &leg : legs) {
        if (!line.startsWith(leg.linePrefix))
            continue;
        const QRegularExpressionMatch match = stampPattern.match(line.mid(leg.linePrefix.size()));
        // No prefix is the beginning of another, so once one matches, a bad stamp fails the line
        // without trying the remaining legs.
        if (!match.hasMatch())
            return std::nullopt;
        const QTime time(match.captured(3).toInt(), match.captured(4).toInt());
        if (!time.isValid())
            return std::nullopt;
        const std::optional<QDateTime> when
            = nearestTime(match.captured(1).toInt(), match.captured(2).toInt(), time, reference);
        if (!when)
            return std::nullopt;
        return ParsedLine{&leg, *when, match.captured(5)};
    }
    return std::nullopt;
}

// Returns nullopt itself, so a caller can store the message and fail in a single return statement;
// a null errorMessage only drops the message.
std::nullopt_t report(QString *errorMessage, const QString &message)
{
    if (errorMessage)
        *errorMessage = message;
    return std::nullopt;
}

} // namespace

// An unset change means "keep", so this can set or overwrite a time but cannot clear one.
CmrLegTimes CmrLegTimes::copyWith(const Changes &changes) const
{
    CmrLegTimes copy = *this;
    if (changes.tookContainer)
        copy.tookContainer = changes.tookContainer;
    if (changes.arrivedUncoupled)
        copy.arrivedUncoupled = changes.arrivedUncoupled;
    if (changes.arrivedDropHandover)
        copy.arrivedDropHandover = changes.arrivedDropHandover;
    if (changes.leftTerminal)
        copy.leftTerminal = changes.leftTerminal;
    return copy;
}

bool CmrLegTimes::isEmpty() const
{
    return std::none_of(legs.begin(), legs.end(),
                        [this](const Leg &leg) { return (this->*leg.field).has_value(); });
}

QJsonObject CmrLegTimes::toJson() const
{
    QJsonObject json;
    for (const Leg &leg : legs) {
        if (const std::optional<QDateTime> &time = this->*leg.field)
            json.insert(leg.key.toString(), JsonFields::dateTimeText(*time));
    }
    return json;
}

CmrLegTimes CmrLegTimes::fromJson(const QJsonObject &json)
{
    CmrLegTimes times;
    for (const Leg &leg : legs)
        times.*leg.field = JsonFields::parseDateTime(StoredValues::textOrEmpty(json, leg.key));
    return times;
}

QString CmrLegTimes::formatStamp(const QDateTime &time)
{
    return time.toString(u"dd/MM HH:mm"_s);
}

QString CmrLegTimes::toNotesBlock(const QString &locationLabel) const
{
    if (isEmpty())
        return {};
    const QString label = locationLabel.trimmed();
    // The leading blank and brackets must match what parseLine's pattern expects after the stamp.
    // With the label "Quay 5" a line reads "Left terminal: 05/01 08:30 (Quay 5)".
    const QString labelSuffix = label.isEmpty() ? QString() : QString(u" ("_s + label + u')');
    QStringList lines{blockStartMarker.toString()};
    for (const Leg &leg : legs) {
        if (const std::optional<QDateTime> &time = this->*leg.field)
            lines.append(leg.linePrefix.toString() + formatStamp(*time) + labelSuffix);
    }
    lines.append(blockEndMarker.toString());
    return lines.join(u'\n');
}

std::optional<CmrLegNotes>
CmrLegNotes::fromBoxText(const QString &boxText, const QDateTime &reference, QString *errorMessage)
{
    CmrLegNotes block;
    const BlockSpan span = findBlock(boxText);
    if (span.start < 0)
        return block;
    if (span.end < 0)
        return report(errorMessage, u"CMR leg times: the block has no end marker"_s);
    // Checked only once a block is found, so a text without one succeeds even with an invalid
    // reference.
    if (!reference.isValid())
        return report(errorMessage,
                      u"CMR leg times: no reference time to give the stamps a year"_s);

    const qsizetype bodyStart = span.start + CmrLegTimes::blockStartMarker.size();
    // The span's end lies behind the end marker, so the marker's length is taken off again to
    // leave just the lines between the two.
    const QString body
        = boxText.mid(bodyStart, span.end - CmrLegTimes::blockEndMarker.size() - bodyStart);
    bool firstLine = true;
    for (const QString &rawLine : body.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        const std::optional<ParsedLine> parsed = parseLine(line, reference);
        if (!parsed)
            return report(errorMessage, u"CMR leg times: unreadable line \""_s + line + u'"');
        // The slot is the leg's own field in the result; one that is already filled reveals a
        // repeated leg.
        std::optional<QDateTime> &slot = block.times.*parsed->leg->field;
        if (slot)
            return report(errorMessage, u"CMR leg times: a leg appears twice: \""_s + line + u'"');
        slot = parsed->time;
        // Only the first non-blank line supplies the label; labels on later lines are parsed but
        // dropped.
        if (firstLine)
            block.locationLabel = parsed->label;
        firstLine = false;
    }
    return block;
}

QString CmrLegTimes::withNotesBlock(const QString &boxText, const QString &block)
{
    const BlockSpan span = findBlock(boxText);
    // Without a complete block nothing is cut out, because there is no known end up to which text
    // could be replaced.
    if (span.start < 0 || span.end < 0) {
        const QString text = boxText.trimmed();
        return text.isEmpty() ? block : QString(text + u"\n\n"_s + block);
    }
    const QString before = boxText.left(span.start);
    qsizetype keptEnd = before.size();
    // White space before the old block is dropped because a fresh blank line is put in below;
    // otherwise the gap would grow with each replacement. Text behind the block is kept, and the
    // final trim removes the blank line when nothing precedes the block.
    while (keptEnd > 0 && before.at(keptEnd - 1).isSpace())
        --keptEnd;
    return QString(before.left(keptEnd) + u"\n\n"_s + block + boxText.mid(span.end)).trimmed();
}
