/*
 * Drives a MaintenanceQueue over an in-memory backend and a virtual clock, and checks the
 * MaintenanceCard functions that turn a report into display text. Queue tests fill the backend
 * through loadQueue(), call comment(), changeSeverity() or load(), wait with the QTRY macros while
 * the event loop runs, and then compare what the backend recorded with what the queue now shows.
 * QTest runs init() before every test function and data row, so clock, backend and queue start
 * fresh each time and no recorded write leaks into the next case.
 */
#include "core/maintenance/maintenance_card.h"
#include "core/maintenance/maintenance_queue.h"
#include "maintenance_test_records.h"
#include "memory_maintenance_sender.h"
#include "virtual_clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDateTime filedAt = MaintenanceTestRecords::filedAt;
// The clock's time during the queue tests. It is 09:30 UTC, so events carry 09:30Z while a card
// shows 11:30 Kyiv time, and it lies a day after the filing, which leaves no doubt about the order
// of history events.
const QDateTime changedAt(QDate(2025, 3, 8), QTime(9, 30), Qt::UTC);

// Id 41 and label BT1234AB are fixed here because the update and audit checks compare against
// those literals. Two reports built this way share the id, so tests that load two tell them apart
// by count or status.
MaintenanceReport reportOf(const QString &status, MaintenanceSeverity severity)
{
    return MaintenanceTestRecords::report(u"41"_s, status, u"BT1234AB"_s, severity);
}

} // namespace

// The service queue: what a card shows of a report, and what a comment and a change of severity
// write (the event appended, the status, and the audit row only for a change that was stored).
class TestMaintenanceQueue : public QObject
{
    Q_OBJECT

    std::shared_ptr<VirtualClock> m_clock;
    // Serves as both the store the queue reads and the record of what it wrote: tests set reports,
    // updateStores and readFailure, and read back updates, audits and reportReads.
    std::unique_ptr<MemoryMaintenanceSender> m_backend;
    std::unique_ptr<MaintenanceQueue> m_queue;

    // Replaces the backend's whole list rather than adding to it, then reads it through the queue
    // as a user would.
    void loadQueue(const QList<MaintenanceReport> &reports)
    {
        m_backend->reports = reports;
        m_queue->load();
        // Waits for the read to end, so that the calling test starts from loaded reports and its
        // later read counts are not disturbed by this one.
        QTRY_VERIFY(!m_queue->loading());
    }

private Q_SLOTS:
    void init()
    {
        // No test in this class advances the clock, which is why event times can be compared to
        // the millisecond.
        m_clock = std::make_shared<VirtualClock>(changedAt);
        m_backend = std::make_unique<MemoryMaintenanceSender>();
        // The mechanic Max acts here with a phone other than the driver's 31611100001, so a mix-up
        // of the two in an update or audit row would show.
        m_queue = std::make_unique<MaintenanceQueue>(
            AuthSession(u"31622200002"_s, u"acme"_s, u"Max"_s, {u"mechanic"_s}),
            MaintenanceQueue::Services{*m_backend, *m_clock});
    }

    void aCardShowsTheReportsUnitAndState_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("unitType");
        QTest::addColumn<QString>("unitLabel");
        QTest::addColumn<MaintenanceSeverity>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("typeLabel");
        QTest::addColumn<bool>("open");
        QTest::newRow("open critical truck")
            << u"open"_s << u"truck"_s << u"BT1234AB"_s << MaintenanceSeverity::critical
            << u"BT1234AB"_s << u"Трак"_s << true;
        // The report itself is stored as critical; being done is enough to show it as ok and to
        // leave it out of the open count.
        QTest::newRow("done shows ok")
            << u"done"_s << u"chassis"_s << u"CH77"_s << MaintenanceSeverity::ok << u"CH77"_s
            << u"Шасі"_s << false;
        // A status code the program does not know keeps its severity and counts as open, so such a
        // report does not drop out of sight.
        QTest::newRow("unknown status is open")
            << u"waiting_parts"_s << u"container"_s << u"MSCU1234565"_s
            << MaintenanceSeverity::critical << u"MSCU1234565"_s << u"Контейнер"_s << true;
        // With no label the title falls back to the raw type code "chassis", while the type label
        // stays the translated word.
        QTest::newRow("no label shows the type")
            << u"in_progress"_s << u"chassis"_s << QString() << MaintenanceSeverity::critical
            << u"chassis"_s << u"Шасі"_s << true;
    }
    void aCardShowsTheReportsUnitAndState()
    {
        QFETCH(QString, status);
        QFETCH(QString, unitType);
        QFETCH(QString, unitLabel);
        // Critical in every row, so a shown severity of ok can come from the status alone.
        MaintenanceReport report = reportOf(status, MaintenanceSeverity::critical);
        report.unitType = unitType;
        report.unitLabel = unitLabel;
        QTEST(MaintenanceCard::shownSeverity(report), "shown");
        QTEST(MaintenanceCard::unitTitle(report), "title");
        QTEST(MaintenanceCard::unitTypeLabel(report.unitType), "typeLabel");
        // The second report is done and must not be counted. The expected count is therefore 1 or
        // 0, while the queue holds two reports in every row.
        loadQueue({report, reportOf(u"done"_s, MaintenanceSeverity::remark)});
        QFETCH(bool, open);
        QCOMPARE(m_queue->openCount(), open ? 1 : 0);
    }

    void theDriverLineNamesWhoAndWhen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("line");
        // Kyiv is two hours ahead of UTC in March.
        QTest::newRow("name and time") << u"Petro"_s << true << u"Petro · 2025-03-07 14:05"_s;
        // A missing name is replaced by the driver's phone, so the line still says whom to call.
        QTest::newRow("phone without name")
            << QString() << true << u"31611100001 · 2025-03-07 14:05"_s;
        // Without a creation time the separator goes too, and the line is just the name.
        QTest::newRow("no time") << u"Petro"_s << false << u"Petro"_s;
    }
    void theDriverLineNamesWhoAndWhen()
    {
        QFETCH(QString, name);
        QFETCH(bool, dated);
        MaintenanceReport report = reportOf(u"open"_s, MaintenanceSeverity::remark);
        report.driverName = name;
        if (!dated)
            report.createdAt.reset();
        QTEST(MaintenanceCard::driverLine(report), "line");
    }

    void theHistoryIsShownNewestFirst()
    {
        MaintenanceReport report = reportOf(u"in_progress"_s, MaintenanceSeverity::critical);
        // Listed oldest first, as events are appended, so the card has to turn the order round.
        // The second event has neither name nor text, to reach both fallbacks of historyLine().
        report.history = {
            {filedAt, u"31611100001"_s, u"Petro"_s, u"opened"_s, u"critical"_s, u"Brakes squeal"_s},
            {changedAt, u"31622200002"_s, {}, u"note"_s, u"critical"_s, {}}};
        const QList<MaintenanceHistoryEvent> shown
            = MaintenanceCard::historyNewestFirst(report, changedAt);
        QCOMPARE(shown.size(), 2);
        // 09:30 UTC becomes 11:30, the phone stands where the name is missing, and the absent text
        // adds no second line.
        QCOMPARE(MaintenanceCard::historyLine(shown[0]),
                 u"2025-03-08 11:30 · 31622200002 · note"_s);
        // A text follows on its own line after the action; 12:05 UTC is shown as 14:05.
        QCOMPARE(MaintenanceCard::historyLine(shown[1]),
                 u"2025-03-07 14:05 · Petro · opened\nBrakes squeal"_s);
    }

    // Nothing is written for the row shown in place of a missing history.
    void aReportWithoutHistoryShowsItsOpening()
    {
        MaintenanceReport report = reportOf(u"open"_s, MaintenanceSeverity::repairSoon);
        const QList<MaintenanceHistoryEvent> shown
            = MaintenanceCard::historyNewestFirst(report, changedAt);
        QCOMPARE(shown.size(), 1);
        // The one event is assembled from the report: its creation time, driver, severity code and
        // description, under the action "opened".
        QCOMPARE(shown[0],
                 (MaintenanceHistoryEvent{filedAt, u"31611100001"_s, u"Petro"_s, u"opened"_s,
                                          u"repair_soon"_s, u"Brakes squeal"_s}));
        // With no creation time either, the event takes the time passed as second argument, so it
        // still has a date to show.
        report.createdAt.reset();
        QCOMPARE(MaintenanceCard::historyNewestFirst(report, changedAt)[0].at, changedAt);
    }

    void aCommentIsAppendedAndMovesOnlyAnOpenReport_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("statusAfter");
        QTest::addColumn<bool>("textKept");
        // The spaces around the text must be gone in the stored note, which is compared with the
        // trimmed comment.
        QTest::newRow("open") << u"open"_s << u" Pads ordered "_s << u"in_progress"_s << true;
        QTest::newRow("in progress")
            << u"in_progress"_s << u"Pads ordered"_s << u"in_progress"_s << true;
        // A comment on a closed report is recorded without reopening it; reopening takes a change
        // of severity.
        QTest::newRow("done") << u"done"_s << u"Pads ordered"_s << u"done"_s << true;
        // An empty comment still moves an open report to in_progress. The note is sent as present
        // but empty, and the event has no "text" key at all.
        QTest::newRow("empty comment") << u"open"_s << QString() << u"in_progress"_s << false;
    }
    void aCommentIsAppendedAndMovesOnlyAnOpenReport()
    {
        QFETCH(QString, status);
        QFETCH(QString, comment);
        QFETCH(QString, statusAfter);
        QFETCH(bool, textKept);
        const MaintenanceReport report = reportOf(status, MaintenanceSeverity::critical);
        loadQueue({report});
        // loadQueue() has already read the backend, so the reload is recognised by the count going
        // up by one from here.
        const int readsBefore = m_backend->reportReads;

        m_queue->comment(report, comment);

        // The read count comes first: loading() alone could still be false from before the reload,
        // and the checks below would run too early.
        QTRY_COMPARE(m_backend->reportReads, readsBefore + 1);
        QTRY_VERIFY(!m_queue->loading());
        QCOMPARE(m_backend->updates.size(), 1);
        const DataSender::MaintenanceUpdate &update = m_backend->updates[0];
        QCOMPARE(update.reportId, u"41"_s);
        QCOMPARE(update.status, statusAfter);
        QCOMPARE(update.updatedByPhone, u"31622200002"_s);
        QCOMPARE(update.mechanicNote, std::optional(comment.trimmed()));
        // No severity is sent, so a comment leaves the stored one alone; the event still notes the
        // severity at that moment.
        QCOMPARE(update.severity, std::nullopt);
        QCOMPARE(update.event.value(u"action"_s).toString(), u"note"_s);
        QCOMPARE(update.event.value(u"severity"_s).toString(), u"critical"_s);
        QCOMPARE(update.event.value(u"by_name"_s).toString(), u"Max"_s);
        QCOMPARE(update.event.value(u"at"_s).toString(), u"2025-03-08T09:30:00.000Z"_s);
        QCOMPARE(update.event.contains(u"text"_s), textKept);
        QVERIFY(m_backend->audits.isEmpty());
        QCOMPARE(m_queue->reports()[0].status, statusAfter);
    }

    void aSeverityChangeIsAppendedAndAudited_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<MaintenanceSeverity>("stored");
        QTest::addColumn<MaintenanceSeverity>("chosen");
        QTest::addColumn<QString>("statusAfter");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        // Choosing ok is what closes a report: the status becomes done and the event is a
        // "resolved" with a fixed text instead of the severity code.
        QTest::newRow("ok closes")
            << u"open"_s << MaintenanceSeverity::critical << MaintenanceSeverity::ok << u"done"_s
            << u"resolved"_s << u"Marked OK / repaired"_s;
        // Any severity other than ok puts a closed report back to in_progress, not to open.
        QTest::newRow("done reopens")
            << u"done"_s << MaintenanceSeverity::critical << MaintenanceSeverity::remark
            << u"in_progress"_s << u"severity_changed"_s << u"Severity → remark"_s;
        // Choosing the severity already stored is not skipped. It writes an event and an audit row
        // whose "from" and "to" are both repair_soon.
        QTest::newRow("the same severity still counts")
            << u"in_progress"_s << MaintenanceSeverity::repairSoon
            << MaintenanceSeverity::repairSoon << u"in_progress"_s << u"severity_changed"_s
            << u"Severity → repair_soon"_s;
    }
    void aSeverityChangeIsAppendedAndAudited()
    {
        QFETCH(QString, status);
        QFETCH(MaintenanceSeverity, stored);
        QFETCH(MaintenanceSeverity, chosen);
        QFETCH(QString, statusAfter);
        const MaintenanceReport report = reportOf(status, stored);
        loadQueue({report});

        m_queue->changeSeverity(report, chosen);

        // The audit row follows a stored update, so once it has arrived the update must be there
        // too and needs no wait of its own.
        QTRY_COMPARE(m_backend->audits.size(), 1);
        QCOMPARE(m_backend->updates.size(), 1);
        const DataSender::MaintenanceUpdate &update = m_backend->updates[0];
        QCOMPARE(update.status, statusAfter);
        QCOMPARE(update.severity, std::optional(MaintenanceSeverities::code(chosen)));
        // The counterpart of a comment: the severity is sent and the note is left out, so an
        // earlier note is not overwritten.
        QCOMPARE(update.mechanicNote, std::nullopt);
        QTEST(update.event.value(u"action"_s).toString(), "action");
        QTEST(update.event.value(u"text"_s).toString(), "text");
        QCOMPARE(update.event.value(u"severity"_s).toString(), MaintenanceSeverities::code(chosen));
        const DataSender::AuditEvent &audit = m_backend->audits[0];
        QCOMPARE(audit.action, u"maintenance_severity"_s);
        QCOMPARE(audit.actorPhone, u"31622200002"_s);
        QCOMPARE(audit.companyId, u"acme"_s);
        QCOMPARE(audit.targetTable, u"vehicle_maintenance"_s);
        QCOMPARE(audit.targetId, u"41"_s);
        // The stored severity, also where the card showed a closed report as ok.
        QCOMPARE(audit.details,
                 (QJsonObject{{u"from"_s, MaintenanceSeverities::code(stored)},
                              {u"to"_s, MaintenanceSeverities::code(chosen)},
                              {u"unit_type"_s, u"truck"_s},
                              {u"unit_label"_s, u"BT1234AB"_s}}));
        // Waits again, because the audit row can be there before the queue has read the changed
        // report back.
        QTRY_COMPARE(m_queue->reports()[0].status, statusAfter);
    }

    void aRefusedSeverityChangeWritesNoAuditRow()
    {
        const MaintenanceReport report = reportOf(u"open"_s, MaintenanceSeverity::critical);
        loadQueue({report});
        // Switched off after loading. The backend still records the attempt in updates, but keeps
        // the report as it was.
        m_backend->updateStores = false;
        const int readsBefore = m_backend->reportReads;

        m_queue->changeSeverity(report, MaintenanceSeverity::ok);

        // A refused change also ends in one reread. That gives the test something to wait for,
        // since the absence of an audit row cannot be waited on.
        QTRY_COMPARE(m_backend->reportReads, readsBefore + 1);
        QCOMPARE(m_backend->updates.size(), 1);
        QVERIFY(m_backend->audits.isEmpty());
        QTRY_VERIFY(!m_queue->loading());
        QCOMPARE(m_queue->reports()[0].status, u"open"_s);
    }

    // A failed read is not an empty queue: the reports read before stay until a read succeeds.
    void aFailedReadKeepsTheReportsUntilARetry()
    {
        loadQueue({reportOf(u"open"_s, MaintenanceSeverity::critical)});
        QVERIFY(!m_queue->readFailed());
        // Set between two loads, so the queue already holds one report that a failed read could
        // wrongly clear.
        m_backend->readFailure = ReadError{ReadFailure::noAnswer, 0, u"timeout"_s};
        m_queue->load();
        QTRY_VERIFY(!m_queue->loading());
        QVERIFY(m_queue->readFailed());
        QCOMPARE(m_queue->reports().size(), 1);
        QCOMPARE(m_queue->openCount(), 1);

        m_backend->readFailure.reset();
        // A second report makes the retry visible: the size goes from 1 to 2, which the kept list
        // could not produce.
        m_backend->reports.append(reportOf(u"done"_s, MaintenanceSeverity::ok));
        m_queue->load();
        QTRY_VERIFY(!m_queue->loading());
        QVERIFY(!m_queue->readFailed());
        QCOMPARE(m_queue->reports().size(), 2);
    }
};

// A core application without a GUI is enough: it supplies the event loop that the QTRY waits
// depend on and needs no display.
QTEST_GUILESS_MAIN(TestMaintenanceQueue)
#include "tst_maintenance_queue.moc"
