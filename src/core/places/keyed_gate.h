#pragma once

#include "core/models/gates/gate_definition.h"
#include "gate_loader.h"

#include <QList>
#include <QString>
#include <QStringView>

// A text with its comparison form (GateLoader::normalizeLocationKey), computed once.
struct PlaceText
{
    QString text{};
    QString normalized{};
    // One bit for each kind of character in the comparison form: a form can equal, begin or
    // contain another only when it holds all of the other's bits, which rules out nearly
    // every pin with one AND.
    quint64 characters = 0;

    [[nodiscard]] static PlaceText of(QString text);
    // The core rule of LocationKeys::keysMatchCore on the two comparison forms.
    [[nodiscard]] bool matchesCore(const PlaceText &other, bool loose) const;
};

// GateLoader::locationKeysMatch of two keys whose comparison forms were made once, without
// display names: the loose core rule, then the same-place hook.
[[nodiscard]] bool keysMatchLoosely(const PlaceText &a, const PlaceText &b,
                                    const GateLoader &places);

// One side of a place comparison prepared once, to be held against many pins: a location key
// and an optional display name.
struct PlaceQuery
{
    PlaceText key{}; // as given
    PlaceText display{}; // trimmed
    QString displaySlug{}; // the location key of the display name

    [[nodiscard]] static PlaceQuery of(QStringView key, QStringView display = {});
    // A place named by a text: its location key, with the text as display name.
    [[nodiscard]] static PlaceQuery ofName(QStringView name);
};

// A gate pin with the keys and names every place comparison needs, computed when the pins are
// loaded. The geofence engine holds every pin against the route and destination on every fix:
// these tests normalise nothing per comparison and give the answers of GateLoader's rules.
class KeyedGate
{
public:
    KeyedGate(const GateDefinition &gate, const GateLoader &places);

    // The pins of one load; the display name is worked out once for each place label and
    // location id that the pins share.
    [[nodiscard]] static QList<KeyedGate> of(const QList<GateDefinition> &gates,
                                             const GateLoader &places);

    [[nodiscard]] const GateDefinition &gate() const { return m_gate; }
    [[nodiscard]] const QString &locationKey() const { return m_key.text; }
    // The gate's name up to the first em dash.
    [[nodiscard]] const QString &label() const { return m_label.text; }
    // The display name of the gate's place (GateLoader::displayLocationNameFromGate).
    [[nodiscard]] const QString &displayName() const { return m_display.text; }

    // GateLoader::gateMatchesDestination with the place as destination: the loose match of the
    // gate's key, label and display name with the place's key and display name, then the
    // same-place hook.
    [[nodiscard]] bool matchesDestination(const PlaceQuery &destination,
                                          const GateLoader &places) const;
    // The strict match of the gate's key, with its label as display name, against the place
    // (GateLoader::locationKeysMatchStrict).
    [[nodiscard]] bool matchesStrictly(const PlaceQuery &place) const;
    // GateLoader::locationKeysMatch of the gate's location key and a key, without display
    // names: the loose core rule, then the same-place hook.
    [[nodiscard]] bool matchesKey(const PlaceText &key, const GateLoader &places) const;
    // GateLoader::locationKeysMatch of the gate's location key, with the display name of its
    // place, against the place's key and display name.
    [[nodiscard]] bool matchesPlace(const PlaceQuery &place, const GateLoader &places) const;
    [[nodiscard]] const PlaceText &locationKeyText() const { return m_key; }

private:
    KeyedGate(GateDefinition gate, QString label, const QString &displayName);

    [[nodiscard]] static QString labelOf(const GateDefinition &gate);
    [[nodiscard]] bool samePlaceByHook(const PlaceQuery &destination,
                                       const GateLoader::SamePlaceHook &hook) const;

    GateDefinition m_gate;
    PlaceText m_key;
    PlaceText m_label;
    QString m_labelSlug;
    PlaceText m_display;
    QString m_displaySlug;
};
