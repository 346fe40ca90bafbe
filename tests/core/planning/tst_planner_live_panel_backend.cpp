/*
 * Starts a local backend once, signs in an acme group admin linked to beta, and drives the live
 * panel through services taken from an AppRoot pointed at that backend. The test seeds one live
 * row by SQL, lets the panel read it, moves the driver with switchDriver, and then reads the
 * journal and live tables directly. Setup builds the backend before the root, because the root
 * needs its address, key and session token.
 */
#include "core/app/app_root.h"
#include "core/app/planning_controller_services.h"
#include "core/planning/planner_live_panel_controller.h"
#include "local_backend.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The live panel's move of a driver in the middle of his shift against the local backend: the
// end of his shift in the journal of the company he leaves, and his live rows.
class TestPlannerLivePanelBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    // Declared after m_backend, so it is destroyed first and the backend still exists while the
    // root goes down.
    std::unique_ptr<AppRoot> m_root;

    // The pattern becomes '%' plus the digits, a suffix match, so rows keyed
    // "off:acme:31611600101" are found along with the plain phone.
    [[nodiscard]] QString liveRowsOf(const QString &digits) const
    {
        return m_backend->database()
            .scalar(
                u"SELECT string_agg(concat_ws('/', company_id, driver_phone, trip_state), ' ; ' "
                "ORDER BY driver_phone, company_id) "
                "FROM live_status WHERE driver_phone LIKE '%%1'"_s.arg(digits))
            .toString();
    }
    // The phone must match exactly here. With no rows string_agg gives null, which reads as an
    // empty string.
    [[nodiscard]] QString journalOf(const QString &digits) const
    {
        return m_backend->database()
            .scalar(u"SELECT string_agg(concat_ws('/', company_id, event_type, terminal_name, "
                    "truck_no), ' ; ') FROM logs WHERE driver_phone = '%1'"_s.arg(digits))
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"planner_live_panel"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO public.company_links "
            "(company_id, linked_company_id) VALUES ('acme', 'beta')"_s));
        const QString token
            = m_backend->signInNewUser(u"31611600001"_s, u"acme"_s, u"group_admin"_s, u"beta"_s);
        QVERIFY(!token.isEmpty());
        m_root = TestRoot{.backend = m_backend->rootUrl(),
                          .anonKey = m_backend->anonKey(),
                          .sessionToken = token}
                     .build();
    }

    void aMoveMidShiftLogsTheShiftEndAndWritesTheLiveRows()
    {
        // The terminal appears only after the bar in last_action, and the journal row expected
        // below must carry it as terminal_name.
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO live_status (driver_phone, company_id, driver_name, trip_state, "
            "last_action, truck_plate, coordinates, updated_at) VALUES ('31611600101', 'acme', "
            "'Ivan', 'withContainer', 'gateIn|Delta Terminal', 'AB-12-CD', '51.9, 4.1', now())"_s));
        const AuthSession owner(u"31611600001"_s, u"acme"_s, u"Olena"_s, {u"group_admin"_s},
                                {.linkedGroups = {u"beta"_s}});
        PlannerLivePanelController panel(owner, ControllerServices::plannerLivePanel(*m_root));
        QSignalSpy changed(&panel, &PlannerLivePanelController::changed);
        panel.refresh();
        QTRY_VERIFY(!panel.loading());
        QVERIFY(!panel.failed());
        QCOMPARE(panel.rows().size(), 1);
        // A copy, since the panel reads its rows again after the move.
        const LiveDriverStatus ivan = panel.rows().first();
        QVERIFY(panel.canSwitch(ivan));
        QCOMPARE(panel.switchTargets(ivan), QStringList{u"beta"_s});

        QSignalSpy switched(&panel, &PlannerLivePanelController::switched);
        panel.switchDriver(ivan, u"beta"_s);
        // The tables are read below without further waiting, so the writes must be finished when
        // switched arrives.
        QTRY_COMPARE(switched.size(), 1);

        QCOMPARE(switched.first(), (QVariantList{true, u"beta"_s}));
        QCOMPARE(
            journalOf(u"31611600101"_s),
            u"acme/🛑 КІНЕЦЬ ЗМІНИ (логістика)/Delta Terminal/AB-12-CD"_s);
        // Digits sort before "off:", so the two plain rows come first. Beta takes over
        // withContainer while acme becomes unavailable.
        QCOMPARE(
            liveRowsOf(u"31611600101"_s),
            u"acme/31611600101/unavailable ; beta/31611600101/withContainer ; "
            "acme/off:acme:31611600101/unavailable ; beta/off:beta:31611600101/tripFinished"_s);
        // An empty queue shows that no write of the move is still waiting to be sent.
        QCOMPARE(m_root->dataSender().queue().count(), 0);
        // Read again after the move: the driver works in beta now.
        QTRY_VERIFY(!panel.loading());
        QVERIFY(std::ranges::any_of(panel.rows(), [](const LiveDriverStatus &row) {
            return row.driverId == u"31611600101"_s && row.companyId == u"beta"_s
                && row.tripState == TripState::withContainer;
        }));
    }
};

QTEST_GUILESS_MAIN(TestPlannerLivePanelBackend)
#include "tst_planner_live_panel_backend.moc"
