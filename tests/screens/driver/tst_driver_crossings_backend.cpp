#include "core/app/app_root.h"
#include "core/app/driver_controller_services.h"
#include "core/cmr/cmr_terminal_times_store.h"
#include "core/driver/auto_crossing_handler.h"
#include "core/driver/driver_gate_model.h"
#include "core/driver/driver_screen_controller.h"
#include "core/driver/driver_state_storage.h"
#include "core/models/common/enum_names.h"
#include "core/places/rejected_pins_store.h"
#include "core/places/terminal_suggestions_service.h"
#include "core/positioning/recorded_track.h"
#include "local_backend.h"
#include "network_settled.h"
#include "recorded_drive.h"
#include "recording_fleet_report_sink.h"
#include "screens/app/screen_factory.h"
#include "screens/driver/driver_screen.h"
#include "screens/driver_widgets/arrival_options_sheet.h"
#include "screens/driver_widgets/crossing_notice_bar.h"
#include "screens/driver_widgets/driver_chrome_bar.h"
#include "screens/driver_widgets/driver_gate_module.h"
#include "screens/driver_widgets/driver_location_hub.h"
#include "screens/places/location_alias_merge_dialog.h"
#include "screens/widgets/press_tile.h"
#include "scripted_position_source.h"
#include "source_tree.h"
#include "window_harness.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <tuple>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The demo driver of Brenmoor, whose terminals and pins the demo data seeds.
const QString crossingDriverPhone = u"31611100006"_s;
const QString deltaTerminal = u"Delta Terminal Maasvlakte"_s;

// The recorded drive through the demo terminal.
QList<PositionFix> deltaTerminalVisit()
{
    return RecordedTrack::read(sourceTreePath(u"assets/tracks/delta_terminal_visit.csv"_s)).fixes;
}

} // namespace

// The automatic crossings of the driver screen over the local backend and the real geofence
// engine: the demo drive through Delta Terminal on virtual time, and the rows, notices and fleet
// reports each crossing leaves. The backend answers in real time, so its rows are waited for.
class TestDriverCrossingsBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    QString m_token;
    std::shared_ptr<VirtualClock> m_clock;
    std::shared_ptr<ScriptedPositionSource> m_device;
    std::unique_ptr<WindowHarness> m_window;
    std::unique_ptr<RecordedDrive> m_drive;
    RecordingFleetReportSink m_reports;
    QList<CrossingNotice> m_notices;
    DriverScreen *m_driver = nullptr;

    // The driver screen over the backend, its fleet reports recorded, as the program builds it;
    // prepare writes what the program stored before it starts.
    [[nodiscard]] DriverScreen *showDriver(const std::function<void(PreferenceStore &)> &prepare)
    {
        m_window = std::make_unique<WindowHarness>(TestRoot{.backend = m_backend->rootUrl(),
                                                            .anonKey = m_backend->anonKey(),
                                                            .clock = m_clock,
                                                            .positionSource = m_device,
                                                            .sessionToken = m_token});
        if (!m_window->show())
            return nullptr;
        AppRoot &root = m_window->root();
        if (prepare)
            prepare(root.preferences());
        ScreenFactory &screens = m_window->screens();
        DriverScreenController::Services controller = ControllerServices::driverScreen(root);
        controller.reportDispatch = &m_reports;
        const AuthSession session(crossingDriverPhone, u"brenmoor"_s, u"Dan"_s, {u"driver"_s},
                                  {.activeRole = u"driver"_s});
        auto *driver = m_window->push<DriverScreen>(std::make_unique<DriverScreen>(
            session,
            DriverScreen::Services{controller, root.driverSounds(), root.notices(),
                                   screens.workspace(), screens.drawer(), screens.roleOpener(),
                                   m_window->navigator(), screens, root.mapTiles(),
                                   root.navigation(), root.cargoOcr()}));
        if (driver) {
            connect(&driver->controller(), &DriverScreenController::crossingNoticeShown, this,
                    [this](const CrossingNotice &notice) { m_notices.append(notice); });
        }
        return driver;
    }

    // Opens the screen over what prepare stored and starts the shift where the drive starts;
    // true once the shift is open on the backend and the engine tracks the terminal's pins.
    [[nodiscard]] bool startTheShift(const std::function<void(PreferenceStore &)> &prepare = {})
    {
        m_driver = showDriver(prepare);
        if (!m_driver)
            return false;
        DriverScreenController &screen = m_driver->controller();
        m_device->enqueueAnswer({m_drive->start()});
        screen.startShift();
        return waitFor([this, &screen] {
            return screen.shiftActive() && screen.trackingActive()
                && logRows(u"SHIFT_START"_s) == 1;
        });
    }
    // The gate state the location hub shows.
    [[nodiscard]] LocationHubGateState gateState() const
    {
        return m_driver->controller().gateModel().state(true);
    }
    // Drives into the terminal: true once the entry's notice is shown.
    [[nodiscard]] bool enterTheTerminal()
    {
        return startTheShift()
            && m_drive->runUntil([this] { return m_driver->crossingNotice()->isVisible(); });
    }

    // Waits in real time, the virtual clock standing, for the backend to show what is waited
    // for.
    [[nodiscard]] static bool waitFor(const std::function<bool()> &done)
    {
        return QTest::qWaitFor(done, 10000);
    }

    // The first value of the query, its "?" bound to the values given in order.
    [[nodiscard]] QVariant value(const QString &sql, const QVariantList &bound = {}) const
    {
        QSqlQuery query(m_backend->database().connection());
        query.prepare(sql);
        for (const QVariant &each : bound)
            query.addBindValue(each);
        if (!query.exec() || !query.next())
            return {};
        return query.value(0);
    }
    [[nodiscard]] int logRows(const QString &eventType) const
    {
        return value(u"SELECT count(*) FROM logs WHERE driver_phone = ? AND event_type = ?"_s,
                     {crossingDriverPhone, eventType})
            .toInt();
    }
    // The driver's journal, for a failure's message.
    [[nodiscard]] QString journal() const
    {
        return value(u"SELECT string_agg(event_type, ', ' ORDER BY id) FROM logs "
                     "WHERE driver_phone = ?"_s,
                     {crossingDriverPhone})
            .toString();
    }
    [[nodiscard]] int confirmations(const QString &action) const
    {
        return value(u"SELECT count(*) FROM terminal_point_confirmations WHERE driver_phone = ? "
                     "AND action = ? AND trigger_type = 'sticky_auto'"_s,
                     {crossingDriverPhone, action})
            .toInt();
    }
    [[nodiscard]] int confirmationsTriggered(const QString &action, const QString &trigger,
                                             const QString &gateId) const
    {
        return value(u"SELECT count(*) FROM terminal_point_confirmations WHERE driver_phone = ? "
                     "AND action = ? AND trigger_type = ? AND gate_id = ?"_s,
                     {crossingDriverPhone, action, trigger, gateId})
            .toInt();
    }
    [[nodiscard]] QString confirmedGate(const QString &action) const
    {
        return value(u"SELECT gate_id FROM terminal_point_confirmations WHERE driver_phone = ? "
                     "AND action = ?"_s,
                     {crossingDriverPhone, action})
            .toString();
    }
    [[nodiscard]] QString liveColumn(const QString &column) const
    {
        return value(u"SELECT %1 FROM live_status WHERE driver_phone = ?"_s.arg(column),
                     {crossingDriverPhone})
            .toString();
    }
    [[nodiscard]] QVariant jamAlert(const QString &column) const
    {
        return value(u"SELECT %1 FROM traffic_alerts WHERE reported_by = ?"_s.arg(column),
                     {crossingDriverPhone});
    }
    [[nodiscard]] QList<FleetReport> reportsOf(ReportEventId event) const
    {
        QList<FleetReport> found;
        for (const FleetReport &report : m_reports.reports) {
            if (report.event == event)
                found.append(report);
        }
        return found;
    }
    // The live row stands where the crossing was.
    [[nodiscard]] bool liveRowAt(const GateCrossingUiEvent &crossing) const
    {
        const std::optional<GeoPoint> at = GeoPoint::fromText(liveColumn(u"coordinates"_s));
        return at && qAbs(at->lat - crossing.lat) < 1e-5 && qAbs(at->lng - crossing.lng) < 1e-5;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"driver_crossings"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->database().runSqlFile(sourceTreePath(u"server/demo.sql"_s), &why),
                 qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        m_token = m_backend->signInNewUser(crossingDriverPhone, u"brenmoor"_s, u"driver"_s);
        QVERIFY(!m_token.isEmpty());
    }
    void init()
    {
        for (const QString &table :
             {u"logs"_s, u"live_status"_s, u"terminal_point_confirmations"_s, u"traffic_alerts"_s,
              u"planned_stops"_s, u"location_aliases"_s})
            QVERIFY(m_backend->database().exec(u"DELETE FROM "_s + table));
        // The demo route again, headed by the terminal: a case that left it completed it.
        QString why;
        QVERIFY2(m_backend->database().runSqlFile(sourceTreePath(u"server/demo.sql"_s), &why),
                 qPrintable(why));
        m_clock = std::make_shared<VirtualClock>();
        m_device = std::make_shared<ScriptedPositionSource>(*m_clock);
        m_drive = std::make_unique<RecordedDrive>(*m_clock, *m_device, deltaTerminalVisit());
        QVERIFY(m_drive->isValid());
        m_reports.reports.clear();
        m_notices.clear();
    }
    void cleanup()
    {
        m_driver = nullptr;
        m_window.reset();
        m_drive.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The entry shows its green notice with the mistake action, the engine logs it, the live
    // row moves to where it was, and the fleet report goes to the dispatch.
    void anEntryIsShownLoggedPushedAndReported()
    {
        QVERIFY(enterTheTerminal());
        CrossingNoticeBar *notice = m_driver->crossingNotice();
        QCOMPARE(notice->text()->text(), u"📥 В'їзд зафіксовано: "_s + deltaTerminal);
        QVERIFY(notice->styleSheet().contains(u"#2E7D32"_s));
        QCOMPARE(notice->mistakeButton()->text(), u"Помилка"_s);
        QVERIFY(notice->mistakeButton()->isVisible());
        QCOMPARE(m_notices.size(), 1);
        const GateCrossingUiEvent entry = m_notices.first().event;
        QCOMPARE(gateState().gateAction, std::optional(GateDirection::in));

        QVERIFY2(waitFor([this] { return logRows(u"📥 АВТО В'ЇЗД"_s) == 1; }),
                 qPrintable(journal()));
        QVERIFY(waitFor([this, &entry] { return liveRowAt(entry); }));

        const QList<FleetReport> reports = reportsOf(ReportEventId::gateIn);
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports.first().text.contains(u"🚧 АВТО В'ЇЗД"_s),
                 qPrintable(reports.first().text));
        QVERIFY(reports.first().text.contains(deltaTerminal));
        QCOMPARE(reports.first().driverId, crossingDriverPhone);
        QCOMPARE(reports.first().companyId, u"brenmoor"_s);
    }

    // The pin the truck entered through is confirmed once, 45 s after the entry and not before.
    void theEntryIsConfirmedOnceAfter45s()
    {
        QVERIFY(enterTheTerminal());
        QVERIFY(!m_notices.first().event.gateId.isEmpty());
        m_drive->run(44s);
        QVERIFY(networkSettles(m_window->root()));
        QCOMPARE(confirmations(u"auto_in"_s), 0);

        m_drive->run(1s);
        QVERIFY(waitFor([this] { return confirmations(u"auto_in"_s) == 1; }));
        m_drive->run(30s);
        QVERIFY(networkSettles(m_window->root()));
        QCOMPARE(confirmations(u"auto_in"_s), 1);
        QCOMPARE(confirmedGate(u"auto_in"_s), m_notices.first().event.gateId);
    }

    // An hour inside, breaks none, gives one dwell report; ten minutes more give no other.
    void anHourInsideIsReportedOnce()
    {
        QVERIFY(enterTheTerminal());
        m_drive->hold(59min);
        QCOMPARE(reportsOf(ReportEventId::terminalDwell).size(), 0);
        m_drive->hold(1min + 20s);
        const QList<FleetReport> dwell = reportsOf(ReportEventId::terminalDwell);
        QCOMPARE(dwell.size(), 1);
        QVERIFY2(dwell.first().text.contains(u"Простій на терміналі >60 хв"_s),
                 qPrintable(dwell.first().text));
        QVERIFY(dwell.first().text.contains(deltaTerminal));

        m_drive->hold(10min);
        QCOMPARE(reportsOf(ReportEventId::terminalDwell).size(), 1);
        QCOMPARE(gateState().gateAction, std::optional(GateDirection::in));
    }

    // Leaving logs the exit, shows the blue notice, reports it and confirms the exit pin once,
    // 45 s later.
    void leavingIsLoggedShownAndConfirmed()
    {
        QVERIFY(enterTheTerminal());
        QVERIFY(m_drive->runUntil([this] { return m_notices.size() == 2; }));
        const GateCrossingUiEvent exit = m_notices.last().event;
        QCOMPARE(exit.direction, GateDirection::out);
        CrossingNoticeBar *notice = m_driver->crossingNotice();
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text()->text(), u"📤 Виїзд зафіксовано: "_s + deltaTerminal);
        QVERIFY(notice->styleSheet().contains(u"#1565C0"_s));
        QCOMPARE(gateState().gateAction, std::optional(GateDirection::out));
        QVERIFY2(waitFor([this] { return logRows(u"📤 АВТО ВИЇЗД"_s) == 1; }),
                 qPrintable(journal()));
        QVERIFY(waitFor([this, &exit] { return liveRowAt(exit); }));
        QCOMPARE(reportsOf(ReportEventId::gateOut).size(), 1);
        QVERIFY(reportsOf(ReportEventId::gateOut).first().text.contains(u"🚧 АВТО ВИЇЗД"_s));

        QVERIFY(!exit.gateId.isEmpty());
        m_drive->run(44s);
        QVERIFY(networkSettles(m_window->root()));
        QCOMPARE(confirmations(u"auto_out"_s), 0);
        m_drive->run(1s);
        QVERIFY(waitFor([this] { return confirmations(u"auto_out"_s) == 1; }));
        m_drive->run(30s);
        QVERIFY(networkSettles(m_window->root()));
        QCOMPARE(confirmations(u"auto_out"_s), 1);
        QCOMPARE(logRows(u"📥 АВТО В'ЇЗД"_s), 1);
        QCOMPARE(logRows(u"📤 АВТО ВИЇЗД"_s), 1);
    }

    // "Помилка" on the entry's notice cancels it: the cancellation is logged, the driver is on
    // the road again, and the entry pin is ignored here and counted as a false trigger.
    void theMistakeButtonUndoesTheEntry()
    {
        QVERIFY(enterTheTerminal());
        const GateCrossingUiEvent entry = m_notices.first().event;
        QVERIFY(!entry.gateId.isEmpty());
        QTest::mouseClick(m_driver->crossingNotice()->mistakeButton(), Qt::LeftButton);
        // The truck stands while the correction takes its position.
        m_drive->hold(10s);
        QVERIFY2(waitFor([this] { return logRows(u"🛠 СКАСОВАНО В'ЇЗД"_s) == 1; }),
                 qPrintable(journal()));
        // The row is in the backend before its answer is back at the screen.
        QVERIFY(waitFor([this] { return gateState().gateAction == GateDirection::out; }));
        QVERIFY(waitFor([this, &entry] {
            return confirmationsTriggered(u"false_trigger"_s, u"false_auto_in"_s, entry.gateId)
                == 1;
        }));
        RejectedPinsStore rejected(m_window->root().preferences());
        QVERIFY(rejected.snapshot().gateIds.contains(entry.gateId));
        // The entry's pin confirmation went with it.
        m_drive->hold(AutoCrossingHandler::stickyConfirmDelay);
        QVERIFY(networkSettles(m_window->root()));
        QCOMPARE(confirmations(u"auto_in"_s), 0);
    }

    // The drive's on-road stretches reach the journal (the shift's start opens one, the entry
    // closes it, the exit opens the next), and the visit is kept for the CMR notes.
    void theVisitLeavesOnRoadRowsAndACmrVisit()
    {
        QVERIFY(enterTheTerminal());
        QVERIFY2(waitFor([this] { return logRows(u"🛣 ON_ROAD_END"_s) == 1; }),
                 qPrintable(journal()));
        QVERIFY(m_drive->runUntil([this] { return m_notices.size() == 2; }));
        QVERIFY2(waitFor([this] { return logRows(u"🛣 ON_ROAD_START"_s) == 2; }),
                 qPrintable(journal()));
        const QList<CmrTerminalVisit> visits = m_window->root().cmrTerminalTimes().visits();
        QCOMPARE(visits.size(), 1);
        QCOMPARE(visits.first().locationName, deltaTerminal);
        QVERIFY(visits.first().departedAt);
    }

    // A name that looks like a remembered place asks whether they are one; "yes" shares the
    // pair through the backend's alias table. The question is asked as a stop added ahead asks
    // it: at an automatic entry it gives way to the gate point question.
    void aMergeAnswerWritesTheAliases()
    {
        const QStringList remembered{u"Delta Terminal"_s, u"Kade Noord"_s, u"Shell Botlek"_s,
                                     u"Moerdijk Parking"_s};
        QVERIFY(startTheShift());
        for (const QString &name : remembered)
            m_window->root().placeSuggestions().remember(name);
        std::ignore = m_driver->controller().routeModel().addStopAhead(
            {.name = deltaTerminal, .locationId = u"delta-terminal-maasvlakte"_s}, {});
        LocationAliasMergeDialog *dialog = nullptr;
        QVERIFY(m_drive->runUntil([&dialog] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *found = qobject_cast<LocationAliasMergeDialog *>(widget);
                    found && found->isVisible())
                    dialog = found;
            }
            return dialog != nullptr;
        }));
        auto *same = dialog->findChild<QPushButton *>(u"samePlaceButton"_s);
        QVERIFY(same);
        QTest::mouseClick(same, Qt::LeftButton);
        QVERIFY(waitFor([this] {
            return value(u"SELECT count(*) FROM location_aliases WHERE alias_name IN (?, ?)"_s,
                         {deltaTerminal, u"Delta Terminal"_s})
                       .toInt()
                == 2;
        }));
    }

    // The jam tile marks a jam at the terminal: its alert and journal row, and the live row
    // that says so.
    void theJamTileMarksTheJam()
    {
        QVERIFY(enterTheTerminal());
        PressTile *jam = nullptr;
        for (const DriverChromeRow *row : {static_cast<DriverChromeRow *>(m_driver->topRow()),
                                           static_cast<DriverChromeRow *>(m_driver->opsRow())}) {
            for (PressTile *tile : row->tiles()) {
                if (tile->objectName() == enumName(DriverChromeId::jam) && tile->isVisible())
                    jam = tile;
            }
        }
        QVERIFY(jam);
        QTest::mouseClick(jam, Qt::LeftButton);
        QVERIFY(m_drive->runUntil([this] { return jamAlert(u"count(*)"_s).toInt() == 1; }));
        QCOMPARE(jamAlert(u"location_name"_s).toString(), deltaTerminal);
        QVERIFY(waitFor([this] { return logRows(u"TRAFFIC_JAM"_s) == 1; }));
        QVERIFY(waitFor([this] {
            return liveColumn(u"last_action"_s).startsWith(enumName(TripAction::trafficJam));
        }));
    }

    // A long press on the hub's big button on the way in offers the arrival's extras; the queue
    // puts the truck inside the place its route heads for, journals it and reports it, without
    // a pin of the gate.
    void aLongPressPutsTheTruckInTheQueue()
    {
        // The truck heads for the route's first place, kept from before the program started;
        // the queue takes its name.
        QVERIFY(startTheShift([](PreferenceStore &store) {
            DriverStateStorage::saveGateState(store, crossingDriverPhone,
                                              {.destination = deltaTerminal});
        }));
        QVERIFY(gateState().gateAction != GateDirection::in);
        QCOMPARE(m_driver->controller().routeDisplay().destinationName, deltaTerminal);
        const int pinsBefore = value(u"SELECT count(*) FROM terminals"_s).toInt();
        m_device->enqueueAnswer({m_drive->start()});
        PressTile *bigButton = m_driver->gateModule()->hub()->bigButton();
        QTest::mousePress(bigButton, Qt::LeftButton);
        m_clock->advance(PressTile::longPressDelay);
        QTest::mouseRelease(bigButton, Qt::LeftButton);

        ArrivalOptionsSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = m_driver->window()->findChild<ArrivalOptionsSheet *>()));
        QString queueTitle;
        for (const DriverChoice<ArrivalMenuAction> &choice :
             ArrivalDepartureOptions::arrival().choices) {
            if (choice.value == ArrivalMenuAction::queue)
                queueTitle = choice.title;
        }
        QTest::mouseClick(sheet->choice(queueTitle), Qt::LeftButton);

        const QString queued = u"📍 СТАВ У ЧЕРГУ"_s;
        QVERIFY2(waitFor([this, &queued] { return logRows(queued) == 1; }), qPrintable(journal()));
        QCOMPARE(gateState().gateAction, std::optional(GateDirection::in));
        QCOMPARE(gateState().locationName, deltaTerminal);
        QCOMPARE(
            value(u"SELECT terminal_name FROM logs WHERE driver_phone = ? AND event_type = ?"_s,
                  {crossingDriverPhone, queued})
                .toString(),
            deltaTerminal);
        QVERIFY(waitFor([this] { return reportsOf(ReportEventId::queue).size() == 1; }));
        QCOMPARE(value(u"SELECT count(*) FROM terminals"_s).toInt(), pinsBefore);
    }
};

QTEST_MAIN(TestDriverCrossingsBackend)
#include "tst_driver_crossings_backend.moc"
