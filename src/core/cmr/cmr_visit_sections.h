#pragma once

#include "cmr_terminal_visit.h"

#include "core/models/cmr/cmr_document.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <chrono>

// Writes the driver's terminal visits into a note: a marked section in box 13 (chassis, the
// main arrival and departure, the other stops), a marked section in box 18 (loading and
// unloading times), an arrival stamp in boxes 4 and 3 and an arrival line in box 24. Text
// written by hand around the sections survives every refresh, and applying the same visits
// again changes nothing. Only the visits of the note's own trip are written.
class CmrVisitSections
{
public:
    static constexpr QStringView box13Start = u"--- Brenmoor 13 ---";
    static constexpr QStringView box13End = u"--- /13 ---";
    static constexpr QStringView box18Start = u"--- Brenmoor 18 ---";
    static constexpr QStringView box18End = u"--- /18 ---";
    // The block older versions wrote into box 13; removed where it is met.
    static constexpr QStringView legacyStart = u"--- Час на терміналі ---";
    static constexpr QStringView legacyEnd = u"--- /термінал ---";

    // How long before its trip begins a visit may have begun and still belong to the trip: no
    // shift of a driver lasts longer.
    static constexpr std::chrono::hours longestShift{14};

    [[nodiscard]] static CmrDocument applyToDocument(const CmrDocument &document,
                                                     const QList<CmrTerminalVisit> &visits);
    // The visits of the note's trip, which begins at the pickup (its arrival or the taking of
    // the container, whichever the note has and is earlier) or the capture of the note: the
    // visits that went on at or after that time and began within a shift before it. A driver's
    // earlier trips never reach the note.
    [[nodiscard]] static QList<CmrTerminalVisit> tripVisits(const CmrDocument &document,
                                                            const QList<CmrTerminalVisit> &visits);

    // The two sections with their markers; with no visits, the empty templates of a new note.
    [[nodiscard]] static QString formatBox13(const QString &chassisLine,
                                             const QList<CmrTerminalVisit> &visits);
    [[nodiscard]] static QString formatBox18(const QString &truckLine,
                                             const QList<CmrTerminalVisit> &visits);
    // The box text with its section replaced, or with the section appended after a blank line
    // when it has none.
    [[nodiscard]] static QString upsertSection(const QString &existing, const QString &section,
                                               QStringView endMarker, QStringView startMarker);
    // "dd/MM HH:mm" in local time.
    [[nodiscard]] static QString formatCmrStamp(const QDateTime &time);
    [[nodiscard]] static bool hasLongDwell(const QList<CmrTerminalVisit> &visits);
    // Whether a place name names the place in a text: the letters and digits of both equal or
    // hold one another, or the text holds a word of three or more of the name's.
    [[nodiscard]] static bool placeMatches(QStringView name, QStringView text);

private:
    [[nodiscard]] static QList<CmrTerminalVisit> classified(const CmrDocument &document,
                                                            const QList<CmrTerminalVisit> &visits);
    [[nodiscard]] static CmrDocument withBox13Template(const CmrDocument &document);
    [[nodiscard]] static QString withoutLegacyBlock(const QString &box13);
    [[nodiscard]] static QString stampedPlace(const QString &box, const CmrTerminalVisit &visit);
    [[nodiscard]] static QString withReceivedLine(const QString &box24,
                                                  const CmrTerminalVisit &visit);
    [[nodiscard]] static QString dwellMark(const CmrTerminalVisit &visit);
    [[nodiscard]] static QString timeAtPlace(const QDateTime &time, const CmrTerminalVisit &visit);
};
