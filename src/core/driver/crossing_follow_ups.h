#pragma once

#include "core/cmr/cmr_terminal_visit.h"
#include "core/models/gates/gate_direction.h"
#include "core/models/places/location_firm.h"
#include "core/models/places/planned_stop.h"
#include "core/places/transit_segment.h"
#include "core/platform/guarded.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class BusyFlag;
class Clock;
class CmrDraftStore;
class CmrTerminalTimesStore;
class CorvaneGeofenceService;
class DataSender;
class DriverEventLog;
class DriverPrompts;
class GateLoader;
class LocationAliasRegistry;
class TerminalSuggestionsService;

// What follows every recorded crossing without changing the gate state: the on-road segment it
// opened or closed goes to the event journal, the visit goes to the CMR terminal times, a place
// name that looks like a known place under another name asks the driver to merge them, and the
// place-name suggestions are read again. The refinement question and the merge question never
// stand open together: whichever finds the other open gives way.
class CrossingFollowUps : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        DriverEventLog &eventLog;
        DataSender &sender;
        CorvaneGeofenceService &geofence;
        TerminalSuggestionsService &suggestions;
        LocationAliasRegistry &aliases;
        CmrTerminalTimesStore &cmrTimes;
        CmrDraftStore &cmrDrafts;
        const GateLoader &places;
        Clock &clock;
    };

    // What the steps read of the screen when they run.
    struct Situation
    {
        bool shiftOpen = false;
        QString companyId{};
        QString driverPhone{};
        QList<PlannedStop> plannedStops{};
        QString lastGateLocation{};
        QString destinationName{};
        std::optional<QDateTime> terminalStartedAt{};
        // The container on the trip; empty without one.
        QString tripContainer{};
    };
    using SituationSource = std::function<Situation()>;

    // The merge question needs a name of at least this many characters.
    static constexpr qsizetype minAliasNameLength = 3;
    // With fewer candidate names than this the backend's saved names are added.
    static constexpr qsizetype fewAliasCandidates = 4;

    CrossingFollowUps(Services services, SituationSource situation, QObject *parent = nullptr);

    void setPrompts(DriverPrompts *prompts) { m_prompts = prompts; }

    // "🛣 ON_ROAD_START" for an opened segment, then "🛣 ON_ROAD_END" for a closed one.
    Guarded<> logTransitEffect(TransitGateEffect effect, QString coordinates);
    // The first planned stop is loaded, a later one unloaded; elsewhere the role is unknown.
    [[nodiscard]] static CmrStopRole inferCmrStopRole(const QString &name,
                                                      const QList<PlannedStop> &stops);
    // An entry or exit as a visit of the CMR terminal times; an exit with a container on the
    // trip also stamps the container's CMR draft.
    Guarded<> recordCmrTerminalTime(GateDirection direction, QString locationId, QString name);
    // Runs the refinement step, holding the question flag; afterwards the pins and the
    // suggestions are read again while the shift is on. Skipped while a question is open.
    Guarded<> refineAfterCrossing(std::function<Guarded<>()> refinement);
    // Asks whether the name is a known place written otherwise, once per place and shift.
    Guarded<> promptLocationAliasMerge(QString name);
    // Reads the place names from the backend into the suggestions, and the firms at every
    // place; the merged list of names.
    Guarded<QStringList> refreshLocationSuggestions();
    // The firms as last read; a read that fails keeps them.
    [[nodiscard]] const QList<LocationFirm> &locationFirms() const { return m_locationFirms; }

    [[nodiscard]] bool questionOpen() const { return m_questionOpen; }
    // A new shift offers every place again.
    void forgetPromptedPlaces() { m_promptedKeys.clear(); }

private:
    Guarded<QStringList> aliasCandidates(Situation situation);
    // A question open for the frame of a step until it ends.
    [[nodiscard]] BusyFlag markQuestionOpen();
    Guarded<QStringList> placeNamesForSuggestions();

    Services m_services;
    SituationSource m_situation;
    QPointer<DriverPrompts> m_prompts;
    bool m_questionOpen = false;
    QSet<QString> m_promptedKeys;
    QList<LocationFirm> m_locationFirms;
};
