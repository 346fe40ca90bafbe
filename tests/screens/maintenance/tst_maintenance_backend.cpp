/*
 * Tests the maintenance reports against a real local backend, comparing what the screens and
 * queues show with the rows in its database. One backend serves the whole class, and the report
 * and audit tables are emptied before each test, so queries can read the single row without naming
 * it. Users sign in with a role and act through a window or through an AppRoot without one; the
 * rows are then read directly by SQL. Requests end at their own pace, so the tests wait up to 15
 * seconds for a visible effect before they compare.
 */
#include "core/app/admin_controller_services.h"
#include "core/app/app_root.h"
#include "core/maintenance/maintenance_queue.h"
#include "local_backend.h"
#include "screens/app/screen_factory.h"
#include "screens/maintenance/maintenance_panel.h"
#include "screens/maintenance/mechanic_fleet_screen.h"
#include "screens/maintenance/mechanic_report_screen.h"
#include "widget_input.h"
#include "window_harness.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// This number is repeated as text in the SQL of fileReport and in the expected rows, so they have
// to change together.
const QString driverPhone = u"31611900001"_s;
const QString mechanicPhone = u"31611900002"_s;
const QString otherMechanicPhone = u"31611900003"_s;

} // namespace

// The maintenance reports over the local backend: a driver's report reaches the mechanic's queue
// and is closed there with its history and audit rows; changes made at the same moment all keep
// their events; a change the backend refuses leaves no audit row.
class TestMaintenanceBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;

    // Gives one value as text, numbers included, so a row can be joined with '|' and compared as
    // one string. In PostgreSQL concat_ws leaves out nulls, so a missing value makes the string
    // shorter and the comparison fails.
    [[nodiscard]] QString scalar(const QString &sql) const
    {
        return m_backend->database().scalar(sql).toString();
    }
    [[nodiscard]] int count(const QString &sql) const { return scalar(sql).toInt(); }
    // Signs the user in at the backend and puts the session token in the settings of the root, so
    // requests are made as that user. The result is not yet a running root: it goes to a
    // WindowHarness or is built with build().
    [[nodiscard]] TestRoot signedIn(const QString &phone, const QString &role) const
    {
        return TestRoot{.backend = m_backend->rootUrl(),
                        .anonKey = m_backend->anonKey(),
                        .sessionToken = m_backend->signInNewUser(phone, u"acme"_s, role)};
    }
    // One open report with its opening event, as a driver files it; its id.
    [[nodiscard]] QString fileReport() const
    {
        // Written straight to the table and not through the app, so it leaves no audit row. The
        // tests that count audit rows afterwards rely on this.
        return scalar(u"INSERT INTO vehicle_maintenance (company_id, driver_phone, driver_name, "
                      "unit_type, unit_label, category, description, status, severity, history) "
                      "VALUES ('acme', '31611900001', 'Petro', 'truck', 'BT1234AB', 'breakdown', "
                      "'Brakes', 'open', 'critical', '[{\"at\": \"2025-03-07T12:05:00Z\", \"by\": "
                      "\"31611900001\", \"action\": \"opened\", \"severity\": \"critical\"}]') "
                      "RETURNING id"_s);
    }
    // The queue of a user of that window, loaded.
    static std::unique_ptr<MaintenanceQueue> loadedQueue(AppRoot &root, const QString &phone,
                                                         const QString &role)
    {
        auto queue
            = std::make_unique<MaintenanceQueue>(AuthSession(phone, u"acme"_s, u"Max"_s, {role}),
                                                 ControllerServices::maintenanceQueue(root));
        // Loading goes on in the background. If it has not ended after 15 seconds the caller gets
        // null, which the tests verify.
        queue->load();
        const bool loaded = QTest::qWaitFor([&queue] { return !queue->loading(); }, 15000);
        return loaded ? std::move(queue) : nullptr;
    }

private Q_SLOTS:
    // Starting the backend is done once for the class. On failure the reason is printed, and no
    // test runs without a backend.
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"maintenance"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
    }

    // The vehicles table is not emptied here; a test that depends on it has to do so itself.
    void init()
    {
        for (const QString &table : {u"vehicle_maintenance"_s, u"audit_log"_s})
            QVERIFY(m_backend->database().exec(u"DELETE FROM "_s + table));
    }

    void aDriversReportIsClosedInTheQueue()
    {
        {
            // The block closes the driver's window before the mechanic's is opened, so the report
            // can reach the mechanic only through the backend.
            WindowHarness window(signedIn(driverPhone, u"driver"_s));
            QVERIFY(window.show());
            const AuthSession driver(driverPhone, u"acme"_s, u"Petro"_s, {u"driver"_s});
            auto *form = window.push<MechanicReportScreen>(
                window.screens().mechanicReport(driver, u"BT1234AB / 17"_s, u" / "_s));
            QVERIFY(form);
            form->findChild<QPushButton *>(u"severity_critical"_s)->click();
            typeText(form->descriptionField(), u"Brakes squeal"_s);
            // The pointer turns null when the form is destroyed. The form closing itself is the
            // sign that the report was sent, and the database is read after that.
            const QPointer<MechanicReportScreen> shown = form;
            form->submitButton()->click();
            QTRY_VERIFY_WITH_TIMEOUT(!shown, 15000);
        }
        const QString id = scalar(u"SELECT id FROM vehicle_maintenance"_s);
        // The new report is open and already has one history event, "opened"; the label "BT1234AB
        // / 17" is stored whole.
        QCOMPARE(scalar(u"SELECT concat_ws('|', status, severity, category, unit_type, unit_label, "
                        "driver_phone, driver_name, jsonb_array_length(history), "
                        "history->0->>'action') FROM vehicle_maintenance"_s),
                 u"open|critical|breakdown|truck|BT1234AB / 17|31611900001|Petro|1|opened"_s);
        QCOMPARE(scalar(u"SELECT concat_ws('|', action, actor_phone, company_id, target_table, "
                        "details->>'severity') FROM audit_log"_s),
                 u"maintenance_report|31611900001|acme|vehicle_maintenance|critical"_s);

        WindowHarness window(signedIn(mechanicPhone, u"mechanic"_s));
        QVERIFY(window.show());
        const AuthSession mechanic(mechanicPhone, u"acme"_s, u"Max"_s, {u"mechanic"_s});
        auto *queue = window.push<MaintenancePanel>(window.screens().maintenance().queue(mechanic));
        QVERIFY(queue);
        QTRY_COMPARE_WITH_TIMEOUT(queue->cards().size(), 1, 15000);
        QCOMPARE(queue->openBadge()->text(), u"1"_s);
        QMenu *severities
            = queue->cards()[0]->findChild<QPushButton *>(u"reportSeverity"_s)->menu();
        severities->actions().first()->trigger(); // ok

        // Waits for the audit row and then reads the report without a further wait, so the change
        // has to be stored before its audit row.
        QTRY_COMPARE_WITH_TIMEOUT(count(u"SELECT count(*) FROM audit_log WHERE action = "
                                        "'maintenance_severity'"_s),
                                  1, 15000);
        // The grade "ok" also closes the report: the status becomes done, and the second event is
        // "resolved" by the mechanic, not a mere change of severity.
        QCOMPARE(scalar(u"SELECT concat_ws('|', status, severity, updated_by, "
                        "jsonb_array_length(history), history->1->>'action', "
                        "history->1->>'by') FROM vehicle_maintenance"_s),
                 u"done|ok|31611900002|2|resolved|31611900002"_s);
        QCOMPARE(scalar(u"SELECT concat_ws('|', actor_phone, target_id, details->>'from', "
                        "details->>'to') FROM audit_log WHERE action = 'maintenance_severity'"_s),
                 u"31611900002|"_s + id + u"|critical|ok"_s);
        // No open report is left, so the badge disappears instead of showing zero.
        QTRY_COMPARE_WITH_TIMEOUT(queue->openBadge()->isVisible(), false, 15000);
    }

    // Two mechanics act on the report they both see: both events are kept.
    void changesAtTheSameMomentAllKeepTheirEvents()
    {
        const QString id = fileReport();
        QVERIFY(!id.isEmpty());
        const std::unique_ptr<AppRoot> first = signedIn(mechanicPhone, u"mechanic"_s).build();
        const std::unique_ptr<AppRoot> second = signedIn(otherMechanicPhone, u"mechanic"_s).build();
        // Both queues are loaded before either changes anything, so each starts from the same
        // report with one event.
        const auto noting = loadedQueue(*first, mechanicPhone, u"mechanic"_s);
        const auto grading = loadedQueue(*second, otherMechanicPhone, u"mechanic"_s);
        QVERIFY(noting && grading);
        QCOMPARE(noting->reports().size(), 1);
        QCOMPARE(grading->reports().size(), 1);

        noting->comment(noting->reports()[0], u"Pads ordered"_s);
        // Sent without waiting for the comment. If a change wrote back the history as its queue
        // had loaded it, the later one would erase the other's event.
        grading->changeSeverity(grading->reports()[0], MaintenanceSeverity::remark);

        // One row for two changes: the change of severity is the kind that is audited.
        QTRY_COMPARE_WITH_TIMEOUT(count(u"SELECT count(*) FROM audit_log"_s), 1, 15000);
        // Either change may arrive first, so the events are sorted by name and not by time: the
        // opening one and one from each mechanic.
        QTRY_COMPARE_WITH_TIMEOUT(
            scalar(u"SELECT string_agg(event->>'action', ',' ORDER BY event->>'action') FROM "
                   "vehicle_maintenance, jsonb_array_elements(history) AS event"_s),
            u"note,opened,severity_changed"_s, 15000);
        // The row holds the severity of one mechanic and the note of the other, so neither write
        // has undone the other.
        QCOMPARE(scalar(u"SELECT concat_ws('|', status, severity, mechanic_note) FROM "
                        "vehicle_maintenance"_s),
                 u"in_progress|remark|Pads ordered"_s);
    }

    // A truck named only in a report, not in the vehicle register, is listed with its count.
    void theFleetListsUnitsOfTheReports()
    {
        // Registered vehicles would add rows of their own to the list and spoil the count of one.
        QVERIFY(m_backend->database().exec(u"DELETE FROM vehicles"_s));
        // Filed twice for the same truck: the list must join them into one row with the count 2.
        QVERIFY(!fileReport().isEmpty());
        QVERIFY(!fileReport().isEmpty());
        WindowHarness window(signedIn(mechanicPhone, u"mechanic"_s));
        QVERIFY(window.show());
        const AuthSession mechanic(mechanicPhone, u"acme"_s, u"Max"_s, {u"mechanic"_s});
        auto *fleet
            = window.push<MechanicFleetScreen>(window.screens().maintenance().fleet(mechanic));
        QVERIFY(fleet);
        QTRY_COMPARE_WITH_TIMEOUT(fleet->page().rows().size(), 1, 15000);
        const QWidget *row = fleet->page().rows()[0];
        QCOMPARE(row->findChild<QLabel *>(u"rowTitle"_s)->text(), u"BT1234AB"_s);
        QCOMPARE(row->findChild<QLabel *>(u"rowSubtitle"_s)->text(),
                 u"Трак · відкритих рапортів: 2"_s);
    }

    // A driver may not change a report: nothing is written, the audit log included.
    void aRefusedChangeWritesNoAuditRow()
    {
        const QString id = fileReport();
        const std::unique_ptr<AppRoot> root = signedIn(driverPhone, u"driver"_s).build();
        const auto queue = loadedQueue(*root, driverPhone, u"driver"_s);
        QVERIFY(queue);
        QCOMPARE(queue->reports().size(), 1);
        // Connected after the first load, so it counts just the signals that the change below sets
        // off.
        QSignalSpy reloaded(queue.get(), &MaintenanceQueue::changed);

        queue->changeSeverity(queue->reports()[0], MaintenanceSeverity::ok);

        // Waits for a second signal and for the end of loading, so that the queue is compared in
        // its settled state and not halfway through the refused change.
        QTRY_VERIFY_WITH_TIMEOUT(reloaded.size() >= 2 && !queue->loading(), 15000);
        // The queue must show the report as the backend still has it, not as the driver tried to
        // make it.
        QCOMPARE(queue->reports()[0].status, u"open"_s);
        QCOMPARE(scalar(u"SELECT concat_ws('|', status, severity, jsonb_array_length(history)) "
                        "FROM vehicle_maintenance"_s),
                 u"open|critical|1"_s);
        // Read after the queue has settled, when an audit row sent along with the change would
        // have had time to arrive.
        QCOMPARE(count(u"SELECT count(*) FROM audit_log"_s), 0);
    }
};

QTEST_MAIN(TestMaintenanceBackend)
#include "tst_maintenance_backend.moc"
