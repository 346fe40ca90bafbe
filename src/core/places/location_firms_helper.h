#pragma once

#include "core/models/gates/gate_definition.h"
#include "core/models/places/location_firm.h"

#include <QList>
#include <QString>

#include <optional>

class GateLoader;

// The place and the firms behind a name picked in the manual gate dialog: a firm's own name, a
// pin of the place, or a firm's place, matched by the location key rules with the alias groups.
class LocationFirmsHelper
{
public:
    explicit LocationFirmsHelper(const GateLoader &places);

    // The firm's place for a firm's name, else the location id of the first matching pin, else
    // of the first firm at a matching place, else the key of the name; nothing for an empty
    // name.
    [[nodiscard]] std::optional<QString> resolveLocationId(const QList<LocationFirm> &firms,
                                                           const QList<GateDefinition> &gates,
                                                           const QString &name) const;
    // The firms of the picked name's place, most popular first (equal ones in the given order).
    [[nodiscard]] QList<LocationFirm> firmsForPick(const QList<LocationFirm> &firms,
                                                   const QList<GateDefinition> &gates,
                                                   const QString &name) const;
    // The firm of that name, ignoring case and blanks around it.
    [[nodiscard]] static std::optional<LocationFirm> firmByName(const QString &name,
                                                                const QList<LocationFirm> &firms);

private:
    const GateLoader &m_places;
};
