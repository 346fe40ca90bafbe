#include "keyed_gate.h"

#include "gate_loader.h"

#include <array>
#include <utility>

namespace {

// GateLoader::locationKeysMatch's hook steps for keys a, b and display names A, B.
[[nodiscard]] bool hookMatches(QStringView a, QStringView b, QStringView displayA,
                               QStringView displayB)
{
    return GateLoader::askSamePlaceHook(a, b)
        || (!displayA.isEmpty() && GateLoader::askSamePlaceHook(displayA, b))
        || (!displayB.isEmpty() && GateLoader::askSamePlaceHook(a, displayB))
        || (!displayA.isEmpty() && !displayB.isEmpty()
            && GateLoader::askSamePlaceHook(displayA, displayB));
}

} // namespace

PlaceText PlaceText::of(QString text)
{
    QString normalized = GateLoader::normalizeLocationKey(text);
    return {std::move(text), std::move(normalized)};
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

KeyedGate::KeyedGate(GateDefinition gate)
    : m_gate(std::move(gate))
    , m_key(PlaceText::of(GateLoader::locationKey(m_gate)))
{
    const qsizetype dash = m_gate.name.indexOf(u'\u2014');
    m_label = PlaceText::of(QStringView(m_gate.name).left(dash).trimmed().toString());
    m_labelSlug = GateLoader::slug(m_label.text);
    m_display = PlaceText::of(GateLoader::displayLocationNameFromGate(m_gate).trimmed());
    m_displaySlug = GateLoader::slug(m_display.text);
}

QList<KeyedGate> KeyedGate::of(const QList<GateDefinition> &gates)
{
    QList<KeyedGate> keyed;
    keyed.reserve(gates.size());
    for (const GateDefinition &gate : gates)
        keyed.append(KeyedGate(gate));
    return keyed;
}

bool KeyedGate::matchesDestination(const PlaceQuery &destination) const
{
    if (destination.key.text.isEmpty())
        return true;
    // The slug of a name has the name's own comparison form, so the rule's slugged names
    // compare by the forms held here.
    const std::array<QStringView, 3> gateForms{m_key.normalized, m_label.normalized,
                                               m_display.normalized};
    const std::array<QStringView, 2> placeForms{destination.key.normalized,
                                                destination.display.normalized};
    for (const QStringView gateForm : gateForms) {
        for (const QStringView placeForm : placeForms) {
            if (GateLoader::keysMatchCoreNormalized(gateForm, placeForm, true))
                return true;
        }
    }
    return samePlaceByHook(destination);
}

bool KeyedGate::samePlaceByHook(const PlaceQuery &destination) const
{
    const QString &key = m_key.text;
    const QString &label = m_label.text;
    const QString &display = m_display.text;
    const QString &placeKey = destination.key.text;
    const QString &placeDisplay = destination.display.text;
    return hookMatches(key, placeKey, {}, placeDisplay)
        || (!label.isEmpty() && hookMatches(m_labelSlug, placeKey, label, placeDisplay))
        || (!display.isEmpty() && hookMatches(m_displaySlug, placeKey, display, placeDisplay))
        || (!placeDisplay.isEmpty()
            && hookMatches(destination.displaySlug, key, placeDisplay, label));
}

bool KeyedGate::matchesStrictly(const PlaceQuery &place) const
{
    const std::array<QStringView, 2> gateForms{m_key.normalized, m_label.normalized};
    const std::array<QStringView, 2> placeForms{place.key.normalized, place.display.normalized};
    for (const QStringView gateForm : gateForms) {
        for (const QStringView placeForm : placeForms) {
            if (GateLoader::keysMatchCoreNormalized(gateForm, placeForm, false))
                return true;
        }
    }
    return false;
}
