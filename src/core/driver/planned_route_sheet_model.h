#pragma once

#include "core/models/places/location_pick_result.h"
#include "core/models/places/location_type.h"
#include "core/models/places/planned_stop.h"
#include "core/models/trips/terminal_phase.h"
#include "core/places/place_pick_lists.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "core/platform/notices.h"
#include "driver_choices.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class BusyFlag;
class Clock;
class ClockTimer;
class DataSender;
class DriverSoundService;
class GateLoader;
class TerminalSuggestionsService;

// What the route sheet tells the user in a passing notice.
struct RouteSheetNotice
{
    enum class Kind {
        // Refused before any write: the place would stand twice in a row.
        duplicateReorder,
        duplicateNear,
        duplicateLast,
        reorderFailed,
        addFailed,
        added,
        // The route could not be read; the stops shown are the ones read before.
        loadFailed,
    };
    Kind kind = Kind::added;
    QString placeName{};

    [[nodiscard]] NoticeTone tone() const;
    // The notice in the interface language.
    [[nodiscard]] QString text() const;

    friend bool operator==(const RouteSheetNotice &, const RouteSheetNotice &) = default;
};

// The planned-route sheet's state and decisions: a driver's open stops as one editor shows them,
// moved, edited, removed and added straight in the backend, each hand edit tested first against
// the same place twice in a row; reread every 8 s while no operation runs. Inside a terminal it
// also marks the stage of the visit for the planners, which is not a stop.
class PlannedRouteSheetModel : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        DataSender &sender;
        const GateLoader &places;
        Clock &clock;
        DriverSoundService &sounds;
        // The place names the backend and this device know, warmed before each place picker.
        TerminalSuggestionsService &suggestions;
    };
    struct Arguments
    {
        QString companyId{};
        // Written as the creator of the stops the sheet adds.
        QString actingPhone{};
        // Whose stops are shown and changed.
        QString driverPhone{};
        // Runs after every reload and so after every change.
        std::function<void()> onRouteChanged{};
        QList<PlannedStop> stops{};
        QString currentLocationName{};
        std::optional<TerminalPhase> currentPhase{};
        bool isInsideTerminal = false;
        // Marks the stage of the terminal visit; none where the caller offers no stage.
        std::function<Guarded<>(TerminalPhase)> onMarkTerminalStage{};
    };
    // A stop's fields as the edit form gives them back.
    struct StopEdit
    {
        QString name{};
        LocationType type = LocationType::terminal;
        std::optional<QDateTime> scheduledAt{};
    };

    static constexpr std::chrono::milliseconds reloadInterval = std::chrono::seconds(8);

    PlannedRouteSheetModel(Services services, Arguments arguments, QObject *parent = nullptr);
    ~PlannedRouteSheetModel() override;

    [[nodiscard]] const QList<PlannedStop> &stops() const { return m_stops; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool canMoveUp(int index) const { return !m_busy && index > 0; }
    [[nodiscard]] bool canMoveDown(int index) const
    {
        return !m_busy && index >= 0 && index < m_stops.size() - 1;
    }
    // The stage button: inside a terminal, where the caller marks stages.
    [[nodiscard]] bool offersTerminalStage() const;
    // "Етап зараз: …" while a stage other than the general one is known.
    [[nodiscard]] std::optional<QString> phaseLine() const;
    // The stage dialog: one choice per stage of a visit, the general one aside.
    [[nodiscard]] DriverChoices<TerminalPhase> stageChoices() const;
    // A stop card's second line: arrived, next, time; empty when it has none.
    [[nodiscard]] QString subtitleOf(const PlannedStop &stop) const;
    [[nodiscard]] QString titleOf(const PlannedStop &stop) const;

    // The sheet was closed: no more reloads, and running operations go no further.
    void close();

    Guarded<> reload();
    Guarded<> move(int index, int step);
    Guarded<> edit(QString stopId, StopEdit change);
    Guarded<> remove(QString stopId);
    // What the place picker and the edit form offer, read before either opens; the sheet is
    // busy meanwhile. A new stop's place is then known or new by these lists.
    Guarded<PlacePickLists> loadPickLists();
    // A place picked from the lists loaded last; a place none of them knows gets its location
    // profile before the stop.
    Guarded<> add(LocationPickResult pick);
    Guarded<> markStage(TerminalPhase phase);

    void setBusy(bool busy);

Q_SIGNALS:
    void changed();
    void noticeRaised(const RouteSheetNotice &notice);

private:
    LaunchedTask reloadOnTick();
    // After a change the backend took: the sound, then the stops read again.
    Guarded<> afterChange();
    // Busy for the frame of an operation until it hands the flag back or ends.
    [[nodiscard]] BusyFlag markBusy();

    Services m_services;
    Arguments m_arguments;
    QList<PlannedStop> m_stops;
    PlacePickLists m_pickLists;
    bool m_busy = false;
    bool m_open = true;
    bool m_lastReloadFailed = false;
    std::unique_ptr<ClockTimer> m_timer;
};
