#pragma once

#include "core/models/places/location_type.h"

#include <QList>
#include <QString>

// The types chosen for a new place on the type chips, several at once. The selection is never
// empty, and the one type reported for the place is the terminal when it is chosen, else the
// type chosen first.
class LocationTypeSelection
{
public:
    explicit LocationTypeSelection(LocationType type, const QString &detail = {});

    // A tap on a chip other than `other`: deselects a chosen type unless it is the only one,
    // selects one that is not chosen. The type now reported.
    LocationType toggle(LocationType type);
    // The free text of `other` came back from its question: `other` joins the selection with the
    // trimmed text.
    void chooseOther(const QString &detail);
    // The view was built again for a type and detail: a type outside the selection becomes the
    // only one; a different detail replaces the current one, trimmed.
    void rebuild(LocationType type, const QString &detail);

    [[nodiscard]] bool isSelected(LocationType type) const { return m_selected.contains(type); }
    // The terminal when chosen, else the first type chosen.
    [[nodiscard]] LocationType reported() const;
    [[nodiscard]] QString detail() const { return m_detail; }

private:
    QList<LocationType> m_selected; // in the order they were chosen
    QString m_detail;
    QString m_givenDetail; // the detail the view was last built with
};
