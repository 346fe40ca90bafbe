#pragma once

#include "core/models/gates/gate_definition.h"
#include "core/models/places/location_firm.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class GateLoader;

// What a place picker offers and what tells a known place from a new one: the names visited on
// this device, the backend's names, the firms at the places and the pins.
struct PlacePickLists
{
    // A picked name as the place it stands for: a firm's name is a pick of the firm's place.
    struct Place
    {
        QString name{};
        QString locationId{};

        friend bool operator==(const Place &, const Place &) = default;
    };

    QStringList visitedNames{};
    QStringList knownNames{};
    QList<LocationFirm> firms{};
    QList<GateDefinition> gates{};

    friend bool operator==(const PlacePickLists &, const PlacePickLists &) = default;

    [[nodiscard]] QStringList firmNames() const;
    // The firms to choose from for a picked name: none when a firm has that very name or fewer
    // than two share its place, else those at its place, most popular first.
    [[nodiscard]] QList<LocationFirm> firmChoiceFor(const QString &name,
                                                    const GateLoader &places) const;
    // The place a name picked stands for, with the firm the user chose there or the firm of that
    // very name: the firm's name at the firm's place; without a firm the name at the place
    // the firms and pins resolve it to, else at its own key.
    [[nodiscard]] Place placeOf(const QString &name, const std::optional<LocationFirm> &chosenFirm,
                                const GateLoader &places) const;
    // Whether a place picked under this name and location id is one that nobody knows yet: the
    // name is none of the names here (the firms' included), and the id is of no pin, firm or
    // location profile. Only such a place may get a location profile from a pick: the profile of
    // a known place names it and every pin of it, and a firm picked there is not its name.
    [[nodiscard]] bool isNewPlace(const QString &name, const QString &locationId,
                                  const GateLoader &places) const;
};
