#pragma once

#include "core/models/cmr/cmr_document.h"
#include "core/models/gates/gate_definition.h"
#include "core/models/places/planned_stop.h"
#include "core/platform/guarded.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class DataSender;
class GateLoader;

// Adds the places a note mentions (CmrRouteBridge::locationNamesFromDocument) to the end of a
// driver's planned route, each under the id and name of its gate pin when one is known. A place
// already on the route, or added just before, is not added again: places are compared with the
// same-place rule of planned stops, without the time an itinerary line carries, so a note's
// places can go to the route after every planning input. A route that cannot be read gets none.
class CmrRoutePlaces final : public QObject
{
    Q_OBJECT

public:
    // Whose route, and who adds to it.
    struct Route
    {
        QString companyId;
        QString createdBy;
        QString driverPhone;
    };
    struct Outcome
    {
        // The places the note mentions.
        int placeCount = 0;
        // The stops added.
        int addedCount = 0;
    };

    CmrRoutePlaces(DataSender &backend, const GateLoader &places, QObject *parent = nullptr);

    Guarded<Outcome> pushToRoute(CmrDocument document, Route route);

    // The places of the note that the route lacks, in the note's order, each once, without the
    // itinerary's time.
    [[nodiscard]] QStringList missingPlaces(const QStringList &notePlaces,
                                            const QList<PlannedStop> &stops) const;
    // The pin of a place: its display name equals the pin's place, else one begins the other.
    [[nodiscard]] std::optional<GateDefinition> gateFor(const QString &place,
                                                        const QList<GateDefinition> &gates) const;

private:
    [[nodiscard]] QString placeKey(const QString &name) const;

    DataSender &m_backend;
    const GateLoader &m_places;
};
