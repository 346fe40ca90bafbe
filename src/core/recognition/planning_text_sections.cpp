/*
 * Cuts a planning text into sections at its marker lines and reduces a section to its address. The
 * steps build on one another: lines() splits the text, upperCased() makes a parallel list for
 * matching, section() finds a marker line in that list and takes the original lines from there on,
 * and parseAddressBlock() filters what it gets. The unloading and empty-return tables serve twice:
 * they say where their own section starts, and through stopWords() where a section ends. No state
 * is kept but the tables and patterns, which are built at first use.
 */
#include "planning_text_sections.h"

#include "core/places/location_name_filter.h"
#include "planning_field_finders.h"
#include "planning_line_tests.h"
#include "recognition_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct PlanningTextSectionsPatterns
{
    QRegularExpression tailLead = RecognitionText::compile(u"^[\\s:.\\-]+"_s, Qt::CaseSensitive);
    // Ignores case because it is applied to the line as written: "Adres : Kade 5" leaves "Kade 5".
    // It has no word boundary of its own; isAddressLine() has already made sure that the label is
    // a whole word.
    QRegularExpression addressLabel
        = RecognitionText::compile(u"^(?:ADRES|ADDRESS)\\s*[:.]?\\s*"_s, Qt::CaseInsensitive);
};

const PlanningTextSectionsPatterns &planningTextSectionsPatterns()
{
    static const PlanningTextSectionsPatterns compiled;
    return compiled;
}

// Any unloading or empty-return marker, or a remarks word, anywhere in an upper-cased line.
const QRegularExpression &stopWords()
{
    static const QRegularExpression expression = [] {
        // The pickup markers are left out, so a further pickup line inside a section does not end
        // it. A word added to either table used here also becomes a stop word for the sections of
        // the other kinds.
        QList<QStringView> words = PlanningTextSections::unloadingMarkers().markers;
        words.append(PlanningTextSections::emptyReturnMarkers().markers);
        words.append({u"SPECIAL", u"REMARKS", u"OPMERKINGEN"});
        QStringList alternatives;
        for (const QStringView word : words)
            alternatives.append(QRegularExpression::escape(word));
        return RecognitionText::compile(alternatives.join(u'|'), Qt::CaseSensitive);
    }();
    return expression;
}

// Whether the line starts with a one- or two-digit number, white space and the marker, which
// is followed by white space, ":" or the end.
[[nodiscard]] bool isNumberedMarkerLine(QStringView upperLine, QStringView marker)
{
    qsizetype at = 0;
    while (at < upperLine.size() && RecognitionText::isAsciiDigit(upperLine.at(at)))
        ++at;
    // "10 LADEN: KADE" passes with two digits, while "123 LADEN" is refused here, so a longer
    // number before a marker word does not count as a step number.
    if (at < 1 || at > 2)
        return false;
    const qsizetype digitsEnd = at;
    while (at < upperLine.size() && upperLine.at(at).isSpace())
        ++at;
    // At least one blank must have been skipped: "10LADEN" stops with at still equal to digitsEnd.
    if (at == digitsEnd || !upperLine.sliced(at).startsWith(marker))
        return false;
    const qsizetype end = at + marker.size();
    // The size test has to come first, as at(end) would be out of range for a line that ends with
    // the marker.
    return end == upperLine.size() || upperLine.at(end).isSpace() || upperLine.at(end) == u':';
}

struct MarkerLine
{
    qsizetype index = 0;
    // A view of the marker as listed in the tables, whose string literals live as long as the
    // program.
    QStringView marker;
};

// The first of the upper-cased lines, from the top, that matches any of the sought markers, with
// the first marker it matches.
std::optional<MarkerLine> findMarkerLine(const QStringList &upperLines,
                                         const QList<QStringView> &sought)
{
    // Line order outranks marker order: an upper line with a late marker beats a lower line with
    // an early one. Marker order decides only within one line, and with it how much of the line
    // tailAfterMarker() cuts off.
    for (qsizetype i = 0; i < upperLines.size(); ++i) {
        for (const QStringView marker : sought) {
            if (PlanningTextSections::lineMatchesMarker(upperLines.at(i), marker))
                return MarkerLine{i, marker};
        }
    }
    return std::nullopt;
}

[[nodiscard]] bool isMetaLine(const QString &line)
{
    return PlanningLineTests::isMetaLine(RecognitionText::upper(line));
}

[[nodiscard]] bool isAddressLine(const QString &line)
{
    const QString upper = RecognitionText::upper(line);
    // The blank is part of the test, so "ADRESSEN" is not taken for an address line.
    return upper == u"ADRES" || upper == u"ADDRESS" || upper.startsWith(u"ADRES ")
        || upper.startsWith(u"ADDRESS ");
}

[[nodiscard]] bool isPlainLine(const QString &line)
{
    return !isMetaLine(line) && !PlanningLineTests::looksLikeDateLine(line);
}

// The lines of a block around its address line: the plain lines above it, the address itself
// and the lines below it up to the first field line or, once something is kept, label line.
QStringList linesAroundAddress(const QStringList &section, qsizetype addressIndex)
{
    QStringList kept;
    // Above the address an unwanted line is only skipped, as a firm name may stand on either side
    // of a date or field line. Below it the first field line ends the block.
    for (const QString &line : section.first(addressIndex)) {
        if (isPlainLine(line))
            kept.append(line);
    }
    const QString address = QString(section.at(addressIndex))
                                .remove(planningTextSectionsPatterns().addressLabel)
                                .trimmed();
    // A bare "ADRES" leaves nothing to keep here; the address then comes from the lines below.
    if (!address.isEmpty() && !isMetaLine(address))
        kept.append(address);
    for (const QString &line : section.sliced(addressIndex + 1)) {
        // While nothing is kept yet, a line that looks like a label is accepted, since it may be
        // the first line of the address itself.
        if (isMetaLine(line) || (!kept.isEmpty() && PlanningLineTests::looksLikeLabel(line)))
            break;
        kept.append(line);
    }
    return kept;
}

} // namespace

// The entries must be in upper case, because they are compared with upper-cased lines. Within the
// start markers the longer form goes first: for "PICK UP FULL KADE 5" the marker PICK UP FULL
// leaves the tail "KADE 5", where PICK UP would leave "FULL KADE 5". The Polish words are listed
// with and without their diacritics, as upper-casing does not remove those.
const PlanningTextSections::SectionMarkers &PlanningTextSections::pickupMarkers()
{
    static const SectionMarkers markers{
        {u"PICKING UP",
         u"PICK UP FULL",
         u"PICK UP",
         u"PICKINGUP",
         u"10 LOADING",
         u"LOADING",
         u"LADEN",
         u"LADEN BIJ",
         u"LADEN /",
         u"LADEN:",
         u"LAADPLAATS",
         u"PLAATS VAN INLADING",
         u"OPHALEN",
         u"COLLECTION",
         u"AFHALEN",
         u"LOAD AT",
         u"PICKING UP:",
         u"PICK-UP",
         u"PICK UP AT",
         u"LOADING PLACE",
         u"PLACE OF LOADING",
         u"PLACE OF PICKUP",
         u"PICKUP PLACE",
         u"ZAŁADUNEK",
         u"ZALADUNEK",
         u"MIEJSCE ZAŁADUNKU",
         u"MIEJSCE ZALADUNKU",
         u"ODBIÓR",
         u"ODBIOR"},
        {u"PICKING UP", u"PICK UP FULL", u"PICK UP", u"10 LOADING", u"LADEN BIJ", u"LADEN /",
         u"LADEN:", u"LOADING PLACE", u"PLACE OF LOADING", u"LOADING", u"OPHALEN", u"COLLECTION",
         u"ZAŁADUNEK", u"ZALADUNEK"},
    };
    return markers;
}

// Every entry of the first list is also a stop word, so a change here moves the end of pickup and
// empty-return sections too. In the start markers LOSSEN BIJ stands before LOSSEN, to keep "BIJ"
// out of the tail.
const PlanningTextSections::SectionMarkers &PlanningTextSections::unloadingMarkers()
{
    static const SectionMarkers markers{
        {u"UNLOADING",
         u"20 UNLOADING",
         u"LOSSEN",
         u"LOSSEN BIJ",
         u"LOSSING",
         u"LOSSEN /",
         u"LOSSEN:",
         u"LOOSPLAATS",
         u"PLAATS VAN AFGIFTE",
         u"AFLEVEREN",
         u"DELIVER FULL",
         u"DELIVER",
         u"DELIVERY",
         u"DELIVERY AT",
         u"UNLOAD AT",
         u"UNLOAD",
         u"LEVERINGSPLAATS",
         u"UNLOADING PLACE",
         u"PLACE OF DELIVERY",
         u"PLACE OF UNLOADING",
         u"ROZŁADUNEK",
         u"ROZLADUNEK",
         u"MIEJSCE ROZŁADUNKU",
         u"MIEJSCE ROZLADUNKU"},
        {u"UNLOADING PLACE", u"20 UNLOADING", u"DELIVER FULL", u"UNLOADING", u"LOSSEN BIJ",
         u"LOSSEN", u"AFLEVEREN", u"DELIVERY", u"DELIVER"},
    };
    return markers;
}

// The first list feeds stopWords() as well; DROP OFF, for one, starts this section only when no
// start marker is found, but ends another section regardless.
const PlanningTextSections::SectionMarkers &PlanningTextSections::emptyReturnMarkers()
{
    static const SectionMarkers markers{
        {u"PICKING OFF", u"PICK OFF", u"EMPTY RETURN", u"LEEG RETOUR", u"CONTAINER RETOUR",
         u"DROP OFF", u"INLEVEREN"},
        {u"PICKING OFF", u"PICK OFF", u"LEEG RETOUR", u"EMPTY RETURN"},
    };
    return markers;
}

QStringList PlanningTextSections::lines(QStringView text)
{
    return RecognitionText::nonEmptyLines(text);
}

// Gives one entry per line in the same order, so that an index found in this list is valid in the
// original one.
QStringList PlanningTextSections::upperCased(const QStringList &lines)
{
    QStringList upper;
    upper.reserve(lines.size());
    for (const QString &line : lines)
        upper.append(RecognitionText::upper(line));
    return upper;
}

qsizetype PlanningTextSections::headerEndIndex(const QStringList &upperLines)
{
    const std::optional<MarkerLine> pickup
        = findMarkerLine(upperLines, pickupMarkers().startMarkers);
    // Without a pickup start marker the whole text counts as header. The wider marker list is not
    // consulted: a text whose only pickup line is "LAADPLAATS" still has a pickup section, but no
    // header end.
    return pickup ? pickup->index : upperLines.size();
}

bool PlanningTextSections::lineMatchesMarker(QStringView upperLine, QStringView marker)
{
    if (upperLine == marker)
        return true;
    if (upperLine.startsWith(marker) && upperLine.size() > marker.size()) {
        const QChar next = upperLine.at(marker.size());
        if (next == u' ' || next == u':')
            return true;
    }
    // The length limit keeps short markers from being found inside other words: LOADING, with
    // seven characters, does not match "UNLOADING".
    return isNumberedMarkerLine(upperLine, marker)
        || (marker.size() >= 8 && upperLine.contains(marker));
}

QString PlanningTextSections::tailAfterMarker(const QString &line, QStringView marker)
{
    // The search runs on the upper-cased copy but the cut is made in the line itself, so the tail
    // keeps its case: "Loading: Kade 5" with LOADING gives "Kade 5".
    const qsizetype at = RecognitionText::upper(line).indexOf(marker);
    if (at < 0)
        return {};
    QString tail
        = line.mid(at + marker.size()).remove(planningTextSectionsPatterns().tailLead).trimmed();
    const QString upper = RecognitionText::upper(tail);
    // Such a tail describes the load, not the place, and would otherwise become the first line of
    // the address.
    if (upper == u"CONTAINER" || upper == u"FULL CONTAINER" || upper == u"FULL"
        || upper.startsWith(u"CONTAINER ")) {
        return {};
    }
    return tail;
}

QStringList PlanningTextSections::section(const QStringList &lines, const QStringList &upperLines,
                                          const SectionMarkers &markers)
{
    // The start markers are tried on all lines before the wider list is tried on any, so a start
    // marker far down wins over an ordinary marker near the top. Both lists must come from the
    // same text, index for index.
    std::optional<MarkerLine> markerLine = findMarkerLine(upperLines, markers.startMarkers);
    if (!markerLine)
        markerLine = findMarkerLine(upperLines, markers.markers);
    if (!markerLine)
        return {};

    QStringList result;
    const QString tail = tailAfterMarker(lines.at(markerLine->index), markerLine->marker);
    if (!tail.isEmpty())
        result.append(tail);
    const qsizetype first = markerLine->index + 1;
    for (qsizetype i = first; i < lines.size(); ++i) {
        if (i > first && RecognitionText::matches(stopWords(), upperLines.at(i)))
            break;
        result.append(lines.at(i));
    }
    return result;
}

PlanningTextSections::AddressParts
PlanningTextSections::parseAddressBlock(const QStringList &section)
{
    const auto address = std::find_if(section.begin(), section.end(), isAddressLine);
    QStringList kept;
    if (address == section.end())
        std::copy_if(section.begin(), section.end(), std::back_inserter(kept), isPlainLine);
    else
        kept = linesAroundAddress(section, std::distance(section.begin(), address));

    // Needed after both branches, since neither has looked for gate labels or shipping codes. It
    // runs before the first line is picked, so that such a line cannot pass for the name.
    kept.removeIf([](const QString &line) {
        return isMetaLine(line) || LocationNameFilter::isTechnicalGatePointLabel(line)
            || PlanningLineTests::isGateNoiseLine(line)
            || PlanningFieldFinders::isStandaloneShippingCode(line);
    });
    // first() requires a non-empty list; a section with nothing usable gives two empty strings.
    if (kept.isEmpty())
        return {};
    return {kept.first(), kept.join(u'\n')};
}
