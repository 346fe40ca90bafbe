#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Which texts may stand as a place name, and the form a name is shown in. Place names arrive
// from drivers, planned stops, backend pins, location profiles and the event log, and many are
// no place at all: gate numbers ("gate 3"), bare role words ("entry", "паркінг"), the role tail
// of a gate's name ("DP World — В'їзд"), vehicle plates, generic words for the fleet's own
// base, texts copied from the sign-in screen, test placeholders and seed ids.
//
// All rules are static and never fail. Their patterns are compiled once for the process: the
// gate loader runs them for every backend pin row.
class LocationNameFilter
{
public:
    // The display form: the part before the first em dash, without a trailing gate number and
    // without trailing entry or exit words (Ukrainian ones even when glued to the name:
    // "Euromaxвиїзд" gives "Euromax"). Empty when only a gate number was left.
    [[nodiscard]] static QString normalizeDisplay(QStringView text);
    // Whether the trimmed text is only a gate number ("Gate 3", "ворота 2", "вор. 1").
    [[nodiscard]] static bool isTechnicalGatePointLabel(QStringView text);
    // Whether the name looks like a vehicle plate, spaced or dashed or not.
    [[nodiscard]] static bool isPlateLikeName(QStringView text);
    // Whether the name is unusable as a place name: empty, a number, a generic base, sign-in
    // screen text, a test placeholder, a plate, or holding a known junk fragment.
    [[nodiscard]] static bool isWeakLocationLabel(QStringView text);
    // Whether the name may be offered and stored as a place name.
    [[nodiscard]] static bool isValidLocationName(QStringView text);
    // The display forms of the valid names, in input order, without case-insensitive repeats
    // (the first spelling wins).
    [[nodiscard]] static QStringList dedupeAndFilter(const QStringList &names);
    // The display form, or nothing when it is weak.
    [[nodiscard]] static std::optional<QString>
    rejectGenericDepot(const std::optional<QString> &text);
    // The better of a location profile's name and a pin row's name: the first that is not
    // weak, the profile's first; else the first non-empty display form.
    [[nodiscard]] static QString preferHumanName(const std::optional<QString> &profileName,
                                                 QStringView rowName);
    // Whether the id is a junk or seed id of test data, a number of three or more digits or a
    // plate.
    [[nodiscard]] static bool isJunkSeedLocationId(QStringView locationId);
    // A place that may never be entered automatically: a junk id or a weak name.
    [[nodiscard]] static bool isAutoInBlockedLabel(QStringView name, QStringView locationId);
    // Whether a new pin under this name must be refused.
    [[nodiscard]] static bool shouldRejectTerminalCreate(QStringView name);
    // The name without trailing role words ("Euromax parking" gives "Euromax"), or nothing when
    // no usable name is left.
    [[nodiscard]] static std::optional<QString> canonicalLocationDisplay(QStringView text);
    // Whether the text is only a role word ("Gate In", "Паркінг", "В'їзд"), or empty.
    [[nodiscard]] static bool looksLikePinRoleLabel(QStringView text);
    // Whether a typed query names none of the known places of the four lists (compared trimmed,
    // ignoring case); an empty query names a known place.
    [[nodiscard]] static bool isUnknownLocationQuery(QStringView query, const QStringList &first,
                                                     const QStringList &second,
                                                     const QStringList &third,
                                                     const QStringList &fourth);
};
