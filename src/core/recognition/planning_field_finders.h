#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Single values of a planning text that stand behind a label or have a shape of their own.
// Each finder reads the whole text in upper case, or the trimmed, non-empty lines in text
// order (returning the value of the first line from the top that gives one); '' when nothing
// is found.
class PlanningFieldFinders
{
public:
    // The first container number (four characters and seven digits, maybe split by a blank or
    // hyphen), repaired by normalizeContainerId.
    [[nodiscard]] static QString findContainer(QStringView upperText);
    // Without blanks and hyphens, upper case; eleven or more characters with the prefix's 0/1
    // read as O/I and the serial part's O/I/L read as 0/1, when that gives four letters and
    // seven digits.
    [[nodiscard]] static QString normalizeContainerId(QStringView text);
    // The ZEGEL, SEAL or PLOMBA value of 4 to 16 letters and digits.
    [[nodiscard]] static QString findSeal(QStringView text);
    // A labelled size and type code (22G1, 4510), else one standing in the text (45G1, 40HC).
    [[nodiscard]] static QString findContainerType(const QStringList &lines);

    // The value behind REDERIJ, SHIPPING LINE or LINE.
    [[nodiscard]] static QString findShippingLine(const QStringList &lines);
    // A line that is only a shipping line's code or name (MSC, CMA CGM, HAPAG-XYZ, MAER).
    [[nodiscard]] static QString findStandaloneLineCode(const QStringList &lines);
    [[nodiscard]] static bool isStandaloneShippingCode(const QString &line);

    [[nodiscard]] static QString findTarCode(const QStringList &lines);
    [[nodiscard]] static QString findRciCode(const QStringList &lines);
    // The REFERENCE, REFERENTIE or REF value of a section's lines, in its own case.
    [[nodiscard]] static QString findSectionRef(const QStringList &lines);

    // The value after the first label of the list found on a line, else the next line when
    // that is a value; a minus sign right before digits is kept (-18 C).
    [[nodiscard]] static QString findLabelValue(const QStringList &lines,
                                                const QList<QStringView> &labels);
    // Whether the upper-cased line carries the label: a label of six or more characters
    // anywhere, a shorter one at the start or after a blank, "/" or ":".
    [[nodiscard]] static bool lineHasLabel(QStringView upperLine, QStringView label);

    [[nodiscard]] static QString findPalletruil(const QStringList &lines);
    // "Non-franco", "Franco" or ''.
    [[nodiscard]] static QString findFreightPayment(QStringView upperText);
    // The gross weight in kilograms as written, "," read as "."; tonnes converted.
    [[nodiscard]] static QString findWeight(QStringView upperText);
    [[nodiscard]] static QString findPackages(QStringView upperText);
};
