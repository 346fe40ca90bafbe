/*
 * Tells whether a name may take part in merging places. It must have enough characters once
 * trimmed, be no listed role word and not look like a role label.
 */
#include "pin_territory.h"

#include "location_name_filter.h"

#include <QString>

#include <algorithm>
#include <array>

namespace {

// Entries must be in lower case: the lowered name is compared with them whole, so both apostrophe
// spellings are needed.
const std::array<QStringView, 17> mergeExcludedRoleWords{
    u"entry",   u"exit",     u"в'їзд",   u"вʼїзд",      u"виїзд",     u"parking",
    u"паркінг", u"dock",     u"док",     u"queue",      u"черга",     u"office",
    u"офіс",    u"gate out", u"gate in", u"inspection", u"інспекція",
};

} // namespace

bool PinTerritory::isLocationMergeCandidateName(QStringView name)
{
    const QStringView trimmed = name.trimmed();
    if (trimmed.size() < 3)
        return false;
    const QString lowered = trimmed.toString().toLower();
    const bool roleWord
        = std::find(mergeExcludedRoleWords.begin(), mergeExcludedRoleWords.end(), lowered)
        != mergeExcludedRoleWords.end();
    return !roleWord && !LocationNameFilter::looksLikePinRoleLabel(trimmed);
}
