/*
 * Reads header lines of a transport order with patterns compiled once and shared by the four
 * finders. Each finder walks the lines from the top and returns at the first hit, so line order
 * decides between rivals; only the planning reference puts the kind of label above the line order.
 * The finders keep no state between calls and can run in any order.
 */
#include "planning_header_finders.h"

#include "recognition_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct PlanningHeaderFindersPatterns
{
    // Tried group by group: a REFERENTIE or ORDER number wins over a REF number, and that over
    // a PN number.
    std::array<QList<QRegularExpression>, 3> referenceGroups{{
        {RecognitionText::compile(u"(?:SITRA\\s+)?REFERENTIE\\s+(\\d+[./]?\\d*)"_s),
         RecognitionText::compile(u"REFERENTIE\\s*[:.]?\\s*(\\d+[./]?\\d*)"_s),
         RecognitionText::compile(
             u"ORDER\\s*(?:NR|NO|NUMBER|REFERENTIE)?\\s*[:.]?\\s*(\\d{5,})"_s)},
        {RecognitionText::compile(u"REF(?:ERENCE)?\\s*[:.]?\\s*(\\d{5,})"_s)},
        {RecognitionText::compile(u"\\bPN\\s*[:.]?\\s*(\\d{5,})"_s)},
    }};
    // The value is one letter or digit plus at most 24 more characters, so a longer one is cut at
    // 25.
    QRegularExpression orderReferentie
        = RecognitionText::compile(u"ORDER\\s+REFERENTIE\\s*[:.]?\\s*([A-Z0-9][\\w\\-.]{0,24})"_s);
    QRegularExpression date = RecognitionText::compile(
        u"(\\d{1,2}[./\\-]\\d{1,2}[./\\-]\\d{2,4})"_s, Qt::CaseSensitive);
    // Matches capitals only, so the line must be upper-cased first, as namesForwarder's caller
    // does.
    QRegularExpression bvWord = RecognitionText::compile(u"\\bBV\\b"_s, Qt::CaseSensitive);
};

const PlanningHeaderFindersPatterns &planningHeaderFindersPatterns()
{
    static const PlanningHeaderFindersPatterns compiled;
    return compiled;
}

constexpr qsizetype issuerLineCount = 8;
constexpr std::array<QStringView, 6> notIssuerPrefixes{
    u"TRANSPORT OPDRACHT", u"INSTRUCTIE", u"INSTRUCTION", u"BEDRIJF", u"TRACTOR", u"DATUM",
};

[[nodiscard]] bool namesForwarder(const QString &upper)
{
    // The one-word title is compared whole, so a longer line that begins with it can still name an
    // issuer; the prefixes rule out whatever follows them.
    if (upper == u"TRANSPORTOPDRACHT"
        || std::any_of(notIssuerPrefixes.begin(), notIssuerPrefixes.end(),
                       [&upper](QStringView prefix) { return upper.startsWith(prefix); })) {
        return false;
    }
    const bool candidate = upper.startsWith(u"SITRA")
        || (upper.contains(u" NEDERLAND") && upper.contains(u"BV"))
        || RecognitionText::matches(planningHeaderFindersPatterns().bvWord, upper);
    // The hauling firm heads its own orders; it is no issuer unless the forwarder is named too.
    return candidate && (!upper.contains(u"BRENMOOR") || upper.contains(u"SITRA"));
}

} // namespace

// The group loop is outermost, so a stronger label further down beats a weaker one above: "REF
// 55555" followed by "ORDER NR 12345" gives 12345. Within a group the earlier line wins, whichever
// pattern it fits.
QString PlanningHeaderFinders::findPlanningReference(const QStringList &header)
{
    for (const QList<QRegularExpression> &group : planningHeaderFindersPatterns().referenceGroups) {
        for (const QString &line : header) {
            for (const QRegularExpression &expression : group) {
                if (const QRegularExpressionMatch match = expression.match(line);
                    match.hasMatch()) {
                    return match.captured(1);
                }
            }
        }
    }
    return {};
}

QString PlanningHeaderFinders::findOrderReferentie(const QStringList &header)
{
    for (const QString &line : header) {
        if (const QRegularExpressionMatch match
            = planningHeaderFindersPatterns().orderReferentie.match(line);
            match.hasMatch()) {
            return RecognitionText::upper(match.captured(1));
        }
    }
    return {};
}

QString PlanningHeaderFinders::findForwarderIssuer(const QStringList &header)
{
    // The minimum is needed because first() must not be asked for more lines than the list holds.
    for (const QString &line : header.first(std::min(issuerLineCount, header.size()))) {
        QString trimmed = line.trimmed();
        if (namesForwarder(RecognitionText::upper(trimmed)))
            return trimmed;
    }
    return {};
}

std::optional<QString> PlanningHeaderFinders::findHeaderOrderDate(const QStringList &header)
{
    for (const QString &line : header) {
        if (!RecognitionText::upper(line).startsWith(u"DATUM"))
            continue;
        // A DATUM line without a date doesn't end the search; the next DATUM line is tried.
        if (const QRegularExpressionMatch match = planningHeaderFindersPatterns().date.match(line);
            match.hasMatch())
            return match.captured(1);
    }
    return std::nullopt;
}
