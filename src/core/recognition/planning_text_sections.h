#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The line and section model of a planning text: its trimmed lines, the header before the
// pickup section, the pickup, unloading and empty-return sections that follow their marker
// lines, and the address block of a section.
class PlanningTextSections
{
public:
    // The first kept line of an address block (usually the firm or terminal) and all kept
    // lines joined by line feeds.
    struct AddressParts
    {
        QString firstLine;
        QString text;

        bool operator==(const AddressParts &) const = default;
    };

    // The markers of one kind of section; the start markers are searched first.
    struct SectionMarkers
    {
        QList<QStringView> markers;
        QList<QStringView> startMarkers;
    };

    [[nodiscard]] static const SectionMarkers &pickupMarkers();
    [[nodiscard]] static const SectionMarkers &unloadingMarkers();
    [[nodiscard]] static const SectionMarkers &emptyReturnMarkers();

    // The trimmed, non-empty lines.
    [[nodiscard]] static QStringList lines(QStringView text);
    // The upper-case forms of the lines, which the marker tests read; made once per text.
    [[nodiscard]] static QStringList upperCased(const QStringList &lines);
    // The number of header lines: the index of the first pickup start-marker line.
    [[nodiscard]] static qsizetype headerEndIndex(const QStringList &upperLines);
    // Whether an upper-cased line is a marker line of the marker: the marker alone, first
    // (followed by a blank or ":"), after a one- or two-digit number, or, for a marker of
    // eight or more characters, anywhere.
    [[nodiscard]] static bool lineMatchesMarker(QStringView upperLine, QStringView marker);
    // What follows the marker on its line, without leading separators; '' when that only
    // says "container" or "full".
    [[nodiscard]] static QString tailAfterMarker(const QString &line, QStringView marker);
    // The tail of the marker line and the lines after it, up to a line with a stop word (the
    // line right after the marker line always belongs to the section).
    [[nodiscard]] static QStringList
    section(const QStringList &lines, const QStringList &upperLines, const SectionMarkers &markers);
    // The address lines of a section: without field, date, gate and shipping-line lines, and
    // around an ADRES line only what belongs to it.
    [[nodiscard]] static AddressParts parseAddressBlock(const QStringList &section);
};
