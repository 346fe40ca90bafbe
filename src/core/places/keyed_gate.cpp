/*
 * Prepares the texts of pins and places once and then compares them many times. PlaceText holds a
 * text with its comparison form and character bits; PlaceQuery and KeyedGate combine such texts
 * for the two sides of a test. The loose tests try the core rule on pairs of prepared forms first
 * and ask the same-place hook only when none of them matches. The prepared forms are not updated
 * later, so a gate's display name stays as GateLoader gave it at construction.
 */
#include "keyed_gate.h"

#include <QHash>

#include <utility>

namespace {

// Letters take bits 0 to 25, digits 26 to 35 and other characters 36 to 63: "c" sets bit 2, "7"
// bit 33, and "б" (1073, remainder 9) bit 45. Two characters may share a bit; that can only let a
// pair through to the full comparison, never rule out a real match.
[[nodiscard]] quint64 characterBits(QStringView normalized)
{
    quint64 bits = 0;
    for (const QChar c : normalized) {
        const char16_t unit = c.unicode();
        // a-z, 0-9 and the Cyrillic block (folded onto the remaining 28 bits).
        const unsigned bit = unit >= u'a' && unit <= u'z' ? unsigned(unit - u'a')
            : unit >= u'0' && unit <= u'9'                ? 26u + unsigned(unit - u'0')
                                                          : 36u + unsigned(unit % 28);
        bits |= quint64(1) << bit;
    }
    return bits;
}

[[nodiscard]] bool coreMatch(const PlaceText &a, const PlaceText &b, bool loose)
{
    return a.matchesCore(b, loose);
}

// GateLoader::locationKeysMatch's hook steps for keys a, b and display names A, B.
[[nodiscard]] bool hookMatches(const GateLoader::SamePlaceHook &hook, QStringView a, QStringView b,
                               QStringView displayA, QStringView displayB)
{
    // Keys are asked first, then each display name against the other side's key, then both display
    // names. An empty display name is left out, so it is never handed to the hook as a name.
    return hook(a, b) || (!displayA.isEmpty() && hook(displayA, b))
        || (!displayB.isEmpty() && hook(a, displayB))
        || (!displayA.isEmpty() && !displayB.isEmpty() && hook(displayA, displayB));
}

} // namespace

PlaceText PlaceText::of(QString text)
{
    // The comparison form has to be made before the text is moved into the result.
    QString normalized = GateLoader::normalizeLocationKey(text);
    const quint64 characters = characterBits(normalized);
    return {std::move(text), std::move(normalized), characters};
}

// Skipped when the shorter form holds a character the longer one lacks.
bool PlaceText::matchesCore(const PlaceText &other, bool loose) const
{
    const bool shorter = normalized.size() <= other.normalized.size();
    // With bits 011 against 111 nothing is missing and the full rule runs; with 101 against 011
    // bit 2 is missing and the pair is refused at once. At equal length either direction would do,
    // because equal forms have equal bits.
    const quint64 missing
        = shorter ? characters & ~other.characters : other.characters & ~characters;
    return missing == 0 && GateLoader::keysMatchCoreNormalized(normalized, other.normalized, loose);
}

PlaceQuery PlaceQuery::of(QStringView key, QStringView display)
{
    const QStringView trimmed = display.trimmed();
    return {PlaceText::of(key.toString()), PlaceText::of(trimmed.toString()),
            GateLoader::slug(trimmed)};
}

PlaceQuery PlaceQuery::ofName(QStringView name)
{
    return of(GateLoader::slug(name), name);
}

KeyedGate::KeyedGate(const GateDefinition &gate, const GateLoader &places)
    : KeyedGate(gate, labelOf(gate), places.displayLocationNameFromGate(gate))
{
}

// Members are initialised in the order of their declaration: the key is read from m_gate after the
// move, and each slug from the text stored just before it. Reordering the fields in the class
// would break this.
KeyedGate::KeyedGate(GateDefinition gate, QString label, const QString &displayName)
    : m_gate(std::move(gate))
    , m_key(PlaceText::of(GateLoader::locationKey(m_gate)))
    , m_label(PlaceText::of(std::move(label)))
    , m_labelSlug(GateLoader::slug(m_label.text))
    , m_display(PlaceText::of(displayName.trimmed()))
    , m_displaySlug(GateLoader::slug(m_display.text))
{
}

QString KeyedGate::labelOf(const GateDefinition &gate)
{
    // Without an em dash indexOf gives -1, for which left returns the whole name; "North — entry"
    // gives "North".
    return QStringView(gate.name).left(gate.name.indexOf(u'\u2014')).trimmed().toString();
}

QList<KeyedGate> KeyedGate::of(const QList<GateDefinition> &gates, const GateLoader &places)
{
    // A gate's display name follows from the part of its name before the em dash and its
    // location id alone.
    QHash<std::pair<QString, QString>, QString> displayNames;
    QList<KeyedGate> keyed;
    keyed.reserve(gates.size());
    for (const GateDefinition &gate : gates) {
        QString label = labelOf(gate);
        // The pair copies the label, so moving the label into the gate below leaves the cache key
        // intact.
        const auto place = std::make_pair(label, gate.locationId);
        auto display = displayNames.constFind(place);
        if (display == displayNames.cend())
            display = displayNames.insert(place, places.displayLocationNameFromGate(gate));
        keyed.append(KeyedGate(gate, std::move(label), *display));
    }
    return keyed;
}

bool KeyedGate::matchesDestination(const PlaceQuery &destination, const GateLoader &places) const
{
    // The key alone decides this: a destination with a display name but an empty key still accepts
    // the gate.
    if (destination.key.text.isEmpty())
        return true;
    // The slug of a name has the name's own comparison form, so the rule's slugged names
    // compare by the forms held here.
    for (const PlaceText *gateForm : {&m_key, &m_label, &m_display}) {
        for (const PlaceText *placeForm : {&destination.key, &destination.display}) {
            if (coreMatch(*gateForm, *placeForm, true))
                return true;
        }
    }
    return samePlaceByHook(destination, places.samePlaceHook());
}

bool KeyedGate::samePlaceByHook(const PlaceQuery &destination,
                                const GateLoader::SamePlaceHook &hook) const
{
    // Calling an empty std::function throws, so a missing hook has to end the test here.
    if (!hook)
        return false;
    const QString &key = m_key.text;
    const QString &label = m_label.text;
    const QString &display = m_display.text;
    const QString &placeKey = destination.key.text;
    const QString &placeDisplay = destination.display.text;
    // The gate is offered to the hook under its key, then its label, then its display name, each
    // of the last two with its slug in the key's role. The last pass turns the question round: the
    // destination's display slug stands as the key against the gate's own key, with the label as
    // display name.
    return hookMatches(hook, key, placeKey, {}, placeDisplay)
        || (!label.isEmpty() && hookMatches(hook, m_labelSlug, placeKey, label, placeDisplay))
        || (!display.isEmpty() && hookMatches(hook, m_displaySlug, placeKey, display, placeDisplay))
        || (!placeDisplay.isEmpty()
            && hookMatches(hook, destination.displaySlug, key, placeDisplay, label));
}

bool KeyedGate::matchesStrictly(const PlaceQuery &place) const
{
    // Neither the hook nor the gate's display name takes part, so aliases and profile names cannot
    // make a strict match.
    for (const PlaceText *gateForm : {&m_key, &m_label}) {
        for (const PlaceText *placeForm : {&place.key, &place.display}) {
            if (coreMatch(*gateForm, *placeForm, false))
                return true;
        }
    }
    return false;
}

bool keysMatchLoosely(const PlaceText &a, const PlaceText &b, const GateLoader &places)
{
    if (a.matchesCore(b, true))
        return true;
    const GateLoader::SamePlaceHook &hook = places.samePlaceHook();
    return hook && hook(a.text, b.text);
}

bool KeyedGate::matchesKey(const PlaceText &key, const GateLoader &places) const
{
    return keysMatchLoosely(m_key, key, places);
}

bool KeyedGate::matchesPlace(const PlaceQuery &place, const GateLoader &places) const
{
    // The slug of a display name has the name's own comparison form.
    for (const PlaceText *gateForm : {&m_key, &m_display}) {
        for (const PlaceText *placeForm : {&place.key, &place.display}) {
            if (coreMatch(*gateForm, *placeForm, true))
                return true;
        }
    }
    const GateLoader::SamePlaceHook &hook = places.samePlaceHook();
    // Here the gate's display name accompanies its key in one hook pass; unlike in
    // matchesDestination, the label is not tried.
    return hook
        && hookMatches(hook, m_key.text, place.key.text, m_display.text, place.display.text);
}
