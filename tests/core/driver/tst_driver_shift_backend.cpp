#include "core/app/app_root.h"
#include "core/app/driver_controller_services.h"
#include "core/driver/driver_gate_model.h"
#include "core/driver/driver_screen_controller.h"
#include "core/driver/driver_state_storage.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/places/gate_loader.h"
#include "local_backend.h"
#include "scripted_driver_prompts.h"
#include "scripted_position_source.h"
#include "scripted_shift.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString shiftDriverPhone = u"31611600001"_s;
const GeoPoint shiftRoadPoint{51.8851, 4.2867};

} // namespace

// The driver's shift over the local backend: the rows its start, resume, breaks and finish
// leave there. The screen's controller runs on a virtual clock with a scripted location
// service; the backend answers in real time, so its rows are waited for.
class TestDriverShiftBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    QString m_token;
    std::shared_ptr<VirtualClock> m_clock;
    std::shared_ptr<ScriptedPositionSource> m_positions;
    std::shared_ptr<MemoryPreferenceStore> m_preferences;
    std::unique_ptr<AppRoot> m_root;
    std::unique_ptr<DriverScreenController> m_screen;

    // The driver screen over the test's preferences, as after a start of the program.
    DriverScreenController &open()
    {
        m_screen.reset();
        m_root = TestRoot{.backend = m_backend->rootUrl(),
                          .anonKey = m_backend->anonKey(),
                          .preferences = m_preferences,
                          .clock = m_clock,
                          .positionSource = m_positions,
                          .sessionToken = m_token}
                     .build();
        const AuthSession session(shiftDriverPhone, u"acme"_s, u"Dan"_s, {u"driver"_s}, {});
        m_screen = std::make_unique<DriverScreenController>(
            session, ControllerServices::driverScreen(*m_root));
        return *m_screen;
    }

    // Lets virtual time run on in small steps, with the work it wakes.
    void settle(std::chrono::milliseconds span)
    {
        for (auto passed = 0ms; passed < span; passed += 100ms) {
            m_clock->advance(100ms);
            QCoreApplication::processEvents();
        }
    }

    // Lets virtual time run on until the backend shows what the test waits for: the backend
    // answers in real time, so each step gives it a moment.
    [[nodiscard]] bool settleUntil(const std::function<bool()> &done,
                                   std::chrono::milliseconds span = 30s)
    {
        for (auto passed = 0ms; passed < span; passed += 100ms) {
            if (QTest::qWaitFor(done, 10))
                return true;
            m_clock->advance(100ms);
        }
        return done();
    }

    void answerPosition(GeoPoint at)
    {
        m_positions->enqueueAnswer({PositionFix{at.lat, at.lng, 5, 0, m_clock->now()}});
    }

    [[nodiscard]] int count(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        if (!query.exec(sql) || !query.next())
            return -1;
        return query.value(0).toInt();
    }
    [[nodiscard]] int logRows(const QString &eventType) const
    {
        return count(
            u"SELECT count(*) FROM logs WHERE driver_phone = '%1' AND event_type = '%2'"_s.arg(
                shiftDriverPhone, QString(eventType).replace(u"'"_s, u"''"_s)));
    }
    [[nodiscard]] int liveRows(const QString &idPattern) const
    {
        return count(
            u"SELECT count(*) FROM live_status WHERE driver_phone LIKE '%1'"_s.arg(idPattern));
    }
    [[nodiscard]] bool storedShiftActive() const
    {
        const std::optional<DriverLocalState> stored
            = DriverStateStorage::load(*m_preferences, shiftDriverPhone);
        return stored && stored->shiftActive;
    }

    // Opens the screen and starts a shift on the road; true once the backend has its start.
    [[nodiscard]] bool startOnTheRoad()
    {
        DriverScreenController &screen = open();
        answerPosition(shiftRoadPoint);
        screen.startShift();
        return settleUntil(
            [this] { return m_screen->shiftActive() && logRows(u"SHIFT_START"_s) == 1; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"driver_shift"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        m_token = m_backend->signInNewUser(shiftDriverPhone, u"acme"_s, u"driver"_s);
        QVERIFY(!m_token.isEmpty());
    }
    void init()
    {
        QVERIFY(m_backend->database().exec(u"DELETE FROM logs"_s));
        QVERIFY(m_backend->database().exec(u"DELETE FROM live_status"_s));
        QVERIFY(m_backend->database().exec(u"DELETE FROM chat_messages"_s));
        QVERIFY(m_backend->database().exec(u"DELETE FROM driver_reports"_s));
        QVERIFY(m_backend->database().exec(u"DELETE FROM companies"_s));
        m_clock = std::make_shared<VirtualClock>();
        m_positions = std::make_shared<ScriptedPositionSource>(*m_clock);
        m_preferences = std::make_shared<MemoryPreferenceStore>();
    }
    void cleanup()
    {
        m_screen.reset();
        m_root.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void aStartWritesTheShiftStartAndTheLiveRow()
    {
        QVERIFY(startOnTheRoad());
        QVERIFY(m_screen->shiftActive());
        QVERIFY(settleUntil([this] { return liveRows(shiftDriverPhone) == 1; }));
        QCOMPARE(m_root->dataSender().queue().count(), 0);
    }

    // The program started again over the preferences the shift left resumes the shift inside
    // the place the truck stood in, and announces nothing again.
    void aRestartInsideAPlaceResumesWithoutANewStart()
    {
        QVERIFY(startOnTheRoad());
        // The driver entered the terminal by hand before the program stopped.
        DriverStateStorage::saveGateState(*m_preferences, shiftDriverPhone,
                                          {.gateAction = GateDirection::in,
                                           .location = u"Delta Terminal"_s,
                                           .clockStartedAt = m_clock->now(),
                                           .lat = shiftRoadPoint.lat,
                                           .lng = shiftRoadPoint.lng,
                                           .insideName = u"Delta Terminal"_s,
                                           .fromManualTap = true});

        DriverScreenController &resumed = open();
        answerPosition(shiftRoadPoint);
        QVERIFY(settleUntil([&resumed] { return resumed.trackingActive(); }));
        settle(2s);

        QVERIFY(resumed.shiftActive());
        QCOMPARE(resumed.gateModel().state(true).gateAction, std::optional(GateDirection::in));
        QCOMPARE(logRows(u"SHIFT_START"_s), 1);
    }

    // A manual entry at a place the backend does not know yet, named in the dialog: the
    // place's profile and its entry pin are created where the truck stands, and the entry is
    // logged.
    void aManualEntryWithoutAPinCreatesThePlace()
    {
        QVERIFY(m_backend->database().exec(u"DELETE FROM terminals"_s));
        QVERIFY(m_backend->database().exec(u"DELETE FROM location_profiles"_s));
        QVERIFY(startOnTheRoad());
        ScriptedDriverPrompts prompts;
        prompts.places = {LocationPickResult{.name = u"Waalhaven Depot Noord"_s}};
        m_screen->setPrompts(&prompts, nullptr, nullptr);
        answerPosition(shiftRoadPoint);
        m_screen->chooseHubAction(LocationHubAction::gateIn);

        const QString key = GateLoader::slug(u"Waalhaven Depot Noord"_s);
        QVERIFY(settleUntil([&] {
            return logRows(u"📥 РУЧНИЙ В'ЇЗД"_s) == 1
                && count(u"SELECT count(*) FROM terminals WHERE location_id = '%1' AND "
                         "gate_role = 'entry'"_s.arg(key))
                == 1
                && count(u"SELECT count(*) FROM location_profiles WHERE location_id = '%1'"_s.arg(
                       key))
                == 1;
        }));
        QCOMPARE(prompts.placeQuestions.size(), 1);
        QCOMPARE(m_screen->gateModel().state(true).gateAction, std::optional(GateDirection::in));
        // The first visit of the place asks what its point is, and leaves a crossing sample.
        QVERIFY(settleUntil([&] { return !prompts.gatePointQuestions.isEmpty(); }));
        QCOMPARE(prompts.gatePointQuestions.first().trigger, RefinementTrigger::firstVisit);
        QCOMPARE(prompts.gatePointQuestions.first().locationName, u"Waalhaven Depot Noord"_s);
        QVERIFY(settleUntil([&] {
            return count(
                       u"SELECT count(*) FROM terminal_samples WHERE location_id = '%1'"_s.arg(key))
                == 1;
        }));
        m_screen->setPrompts(nullptr, nullptr, nullptr);
    }

    // A break starts where the truck stands and ends by itself once the truck moved 45 m by
    // the next check.
    void aBreakEndsByMovement()
    {
        QVERIFY(startOnTheRoad());
        answerPosition(shiftRoadPoint);
        m_screen->togglePause();
        QVERIFY(settleUntil([this] { return logRows(u"☕ BREAK_START"_s) == 1; }, 1s));
        QVERIFY(m_screen->chromeState().paused);

        // The check asks for the position at 8 s and waits for it.
        settle(8100ms);
        const GeoPoint moved = offsetBy(shiftRoadPoint, 45, 0);
        m_positions->pushFix(PositionFix{moved.lat, moved.lng, 5, 0, m_clock->now()});
        settle(1s);
        QVERIFY(!m_screen->chromeState().paused);
        QVERIFY(settleUntil([this] { return logRows(u"▶️ BREAK_END"_s) == 1; }, 1s));
        QCOMPARE(logRows(u"☕ BREAK_START"_s), 1);
    }

    // The finish writes the shift's end, its report and the unavailable rows, each once.
    void aFinishWritesItsRowsOnce()
    {
        QVERIFY(startOnTheRoad());
        answerPosition(shiftRoadPoint);
        m_screen->finishShift();
        m_screen->finishShift();
        QVERIFY(settleUntil([this] { return liveRows(u"off:%"_s) > 0; }));
        settle(20s);
        QVERIFY(!m_screen->shiftActive());

        QCOMPARE(logRows(u"SHIFT_END"_s), 1);
        QCOMPARE(logRows(u"SHIFT_REPORT"_s), 1);
        QCOMPARE(liveRows(u"off:%"_s), 1);
        QCOMPARE(count(u"SELECT count(*) FROM live_status WHERE driver_phone = '%1' "
                       "AND trip_state = 'unavailable'"_s.arg(shiftDriverPhone)),
                 1);
        QVERIFY(!storedShiftActive());
        QCOMPARE(m_root->dataSender().queue().count(), 0);
    }

    // Under the default rules the shift report goes to the owner at the end of the day, which
    // the close itself brings: it is in the company's chat and report list once the shift is
    // closed.
    void aFinishSendsTheShiftReportToTheFleetChat()
    {
        QVERIFY(startOnTheRoad());
        answerPosition(shiftRoadPoint);
        m_screen->finishShift();
        QVERIFY(settleUntil([this] {
            return count(u"SELECT count(*) FROM driver_reports WHERE event_id = 'shiftEnd'"_s) == 1;
        }));
        QCOMPARE(count(u"SELECT count(*) FROM chat_messages WHERE event_id = 'shiftEnd' AND "
                       u"thread_id = 'acme:fleet' AND body LIKE '👤 Owner: 📋 SHIFT REPORT%'"_s),
                 1);
    }

    // The company's default daily summary rule sends the owner's report of the day after the
    // shift report.
    void aFinishSendsTheOwnerDailyReport()
    {
        QVERIFY(
            m_backend->database().exec(u"INSERT INTO companies (company_id) VALUES ('acme')"_s));
        QVERIFY(startOnTheRoad());
        answerPosition(shiftRoadPoint);
        m_screen->finishShift();
        QVERIFY(settleUntil([this] {
            return count(u"SELECT count(*) FROM driver_reports WHERE event_id = 'dailySummary' "
                         u"AND subject = 'Trabbet — owner daily · acme'"_s)
                == 1;
        }));
        QCOMPARE(count(u"SELECT count(*) FROM chat_messages WHERE event_id = 'dailySummary' AND "
                       u"thread_id = 'acme:fleet' AND body LIKE '👤 Owner: DAILY REPORT (owner)%' "
                       u"AND body LIKE '%Driver: Dan (+31611600001)%'"_s),
                 1);
        QCOMPARE(count(u"SELECT count(*) FROM driver_reports WHERE event_id = 'shiftEnd' AND id < "
                       u"(SELECT id FROM driver_reports WHERE event_id = 'dailySummary')"_s),
                 1);
    }

    void aRefusedPermissionAnnouncesNothing()
    {
        m_positions->setPermission(PositionSource::Permission::Denied);
        m_positions->setGrantLimit(PositionSource::Permission::Denied);
        QVERIFY(!startOnTheRoad());
        QVERIFY(!m_screen->shiftActive());
        QCOMPARE(logRows(u"SHIFT_START"_s), 0);
        QCOMPARE(liveRows(shiftDriverPhone), 0);
    }

    // A location service that never answers holds neither the start nor the finish past 12 s.
    void aSilentLocationServiceLetsTheShiftStartAndFinish()
    {
        DriverScreenController &screen = open();
        screen.startShift();
        QVERIFY(settleUntil([&screen] { return screen.shiftActive(); }, 12s));

        screen.finishShift();
        QVERIFY(settleUntil(
            [&screen, this] { return !screen.shiftActive() && logRows(u"SHIFT_END"_s) == 1; },
            12s));
    }
};

QTEST_GUILESS_MAIN(TestDriverShiftBackend)
#include "tst_driver_shift_backend.moc"
