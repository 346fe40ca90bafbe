#pragma once

#include "core/auth/auth_session.h"
#include "core/models/places/planned_stop.h"
#include "core/places/place_pick_lists.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "core/platform/notices.h"
#include "planner_batch_stop_draft.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class DataSender;
class DesktopDragBus;
class GateLoader;
class TerminalSuggestionsService;

// A driver of the company as the route panel offers him.
struct PlannerDriver
{
    QString phone{}; // digits
    QString name{};

    friend bool operator==(const PlannerDriver &, const PlannerDriver &) = default;
};

// What the route panel tells the planner after an action, coloured by its outcome.
struct PlannerRouteNotice
{
    using Tone = NoticeTone;
    Tone tone = Tone::success;
    QString text{};

    friend bool operator==(const PlannerRouteNotice &, const PlannerRouteNotice &) = default;
};

// The planner's editor of one driver's queue of planned stops: the company's drivers, the
// chosen driver's open stops, the place names offered, and the actions that write planned_stops
// (one stop, a batch, a place dragged from another window, undo of the last action, removal).
// The add actions and the undo are kept from overlapping by the busy flag, which also holds the
// periodic reload back; a silent reload redraws only when the stops' ids or names changed.
class PlannerRouteController final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        DataSender &backend;
        const GateLoader &places;
        TerminalSuggestionsService &suggestions;
        const DesktopDragBus &dragBus;
        Clock &clock;
    };

    static constexpr std::chrono::seconds stopReloadInterval{8};
    static constexpr std::chrono::seconds dragCheckInterval{2};

    PlannerRouteController(AuthSession session, Services services, QObject *parent = nullptr);
    ~PlannerRouteController() override;

    // Loads the drivers, the place names and the stops, and starts the periodic reload and the
    // check of the drag mailbox.
    void start();

    [[nodiscard]] const AuthSession &session() const { return m_session; }
    [[nodiscard]] const QList<PlannerDriver> &drivers() const { return m_drivers; }
    [[nodiscard]] const QList<PlannedStop> &stops() const { return m_stops; }
    [[nodiscard]] const QStringList &databaseNames() const { return m_databaseNames; }
    [[nodiscard]] const QStringList &rememberedNames() const { return m_rememberedNames; }
    [[nodiscard]] const QString &chosenPhone() const { return m_chosenPhone; }
    [[nodiscard]] LocationType locationType() const { return m_locationType; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool busy() const { return m_busy; }
    // The place another window dragged here, waiting to be added.
    [[nodiscard]] const std::optional<QString> &waitingPlace() const { return m_waitingPlace; }
    [[nodiscard]] bool hasDriver() const { return !m_chosenPhone.isEmpty(); }
    [[nodiscard]] bool canUndo() const
    {
        return !m_busy && hasDriver() && (!m_stops.isEmpty() || m_removed.has_value());
    }

    // "📍 На локації · ⏱ сьогодні 07:40 · delta"
    [[nodiscard]] QString stopSubtitle(const PlannedStop &stop) const;
    // The ids and names of the stops in order: what a silent reload compares.
    [[nodiscard]] static QString signatureOf(const QList<PlannedStop> &stops);

    // The driver picker's choice (phone digits; empty clears it), then the stops are loaded.
    void chooseDriver(const QString &phone);
    void setLocationType(LocationType type);
    // A reload the planner asked for.
    void reloadStops();
    void addStop(const QString &typedName);
    // What the batch dialog offers, read before it opens: the place names, the firms and the
    // pins. Busy meanwhile.
    Guarded<PlacePickLists> loadPickLists();
    void addBatchStops(const QList<PlannerBatchStopDraft> &drafts);
    void addWaitingPlace();
    void dismissWaitingPlace();
    // Undoes the planner's last action here: a stop removed comes back in its place; otherwise
    // the last stop of the queue is taken out.
    void undoLastStop();
    void removeStop(const QString &stopId);

Q_SIGNALS:
    // Any of the values above changed.
    void changed();
    void notice(const PlannerRouteNotice &notice);
    // A single stop was saved from the name field, which may be cleared.
    void stopAdded();

private:
    LaunchedTask bootstrap();
    LaunchedTask loadStops(bool silent);
    // Writes one stop of the chosen driver after the queue; a failure is told as a notice.
    Guarded<bool> writeStop(QString name);
    LaunchedTask saveStop(QString typedName);
    LaunchedTask saveBatch(QList<PlannerBatchStopDraft> drafts);
    LaunchedTask saveWaitingPlace();
    // Takes out the last stop of the queue.
    LaunchedTask undoLast();
    LaunchedTask restoreRemoved(PlannedStop stop);
    LaunchedTask removeOne(QString stopId);
    void refreshWaitingPlace();
    void setBusy(bool busy);
    void takePlaceNames(const PlacePickLists &offered);

    AuthSession m_session;
    Services m_services;
    QList<PlannerDriver> m_drivers;
    QList<PlannedStop> m_stops;
    QStringList m_databaseNames;
    QStringList m_rememberedNames;
    QString m_chosenPhone;
    LocationType m_locationType = LocationType::terminal;
    bool m_loading = true;
    bool m_busy = false;
    QString m_signature;
    std::optional<QString> m_waitingPlace;
    // The stop removed by the planner's last action, which an undo brings back.
    std::optional<PlannedStop> m_removed;
    std::unique_ptr<ClockTimer> m_reloadTimer;
    std::unique_ptr<ClockTimer> m_dragTimer;
};

Q_DECLARE_METATYPE(PlannerRouteNotice)
