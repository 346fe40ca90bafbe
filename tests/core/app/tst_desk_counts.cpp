#include "core/app/desk_counts.h"
#include "scripted_data_sender.h"
#include "virtual_clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString acme = u"acme"_s;

MaintenanceReport reportWithStatus(const QString &status)
{
    MaintenanceReport report;
    report.status = status;
    return report;
}

const QList<MaintenanceReport> fourReports{reportWithStatus(u"open"_s), reportWithStatus(u"open"_s),
                                           reportWithStatus(u"in_progress"_s),
                                           reportWithStatus(u"done"_s)};

} // namespace

// The numbers of the desktop shell: what each app counts, the mechanic's badge, and a read
// that fails keeping the number read before.
class TestDeskCounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theBadgeKeepsItsNumberWhenAReadFails()
    {
        ScriptedDataSender sender;
        sender.setMaintenanceReports(fourReports);
        DeskCounts counts(sender);
        DeskCount &badge = counts.openMaintenanceReports(acme);
        QSignalSpy changed(&badge, &DeskCount::changed);
        QCOMPARE(badge.value(), std::optional<int>());

        badge.reload();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(badge.value(), std::optional(3));
        QVERIFY(!badge.failed());

        sender.failReads(ReadError{ReadFailure::refused, 500});
        badge.reload();
        QCOMPARE(changed.size(), 2);
        QCOMPARE(badge.value(), std::optional(3));
        QVERIFY(badge.failed());

        // An empty answer is a number like any other.
        sender.failReads(std::nullopt);
        sender.setMaintenanceReports({});
        badge.reload();
        QCOMPARE(badge.value(), std::optional(0));
        QVERIFY(!badge.failed());
    }

    void eachAppCountsWhatItShows_data()
    {
        QTest::addColumn<QString>("appId");
        QTest::addColumn<bool>("counts");
        QTest::addColumn<std::optional<int>>("value");
        const std::optional<int> none;
        QTest::newRow("map: the pins") << u"map"_s << true << std::optional(2);
        QTest::newRow("mechanic: every report") << u"mechanic"_s << true << std::optional(4);
        QTest::newRow("service queue: every report")
            << u"mechanic_queue"_s << true << std::optional(4);
        QTest::newRow("live: every row") << u"live"_s << true << std::optional(3);
        QTest::newRow("admin: nothing to count") << u"admin"_s << false << none;
        QTest::newRow("the mechanic's stand-in") << u"mechanic_todo"_s << false << none;
    }
    void eachAppCountsWhatItShows()
    {
        QFETCH(QString, appId);
        QFETCH(bool, counts);
        QFETCH(std::optional<int>, value);
        ScriptedDataSender sender;
        sender.setGates({GateDefinition{}, GateDefinition{}});
        sender.setMaintenanceReports(fourReports);
        sender.setLiveStatuses(QList<LiveDriverStatus>(3));
        DeskCounts desk(sender);

        DeskCount *records = desk.records(appId, acme);
        QCOMPARE(records != nullptr, counts);
        if (!records)
            return;
        records->reload();
        QCOMPARE(records->value(), value);
        QCOMPARE(records->failed(), !value.has_value());
    }

    // A screen built anew finds the number read before, of its own company only.
    void aNumberIsKeptPerCompany()
    {
        ScriptedDataSender sender;
        sender.setGates({GateDefinition{}});
        DeskCounts desk(sender);
        DeskCount *acmePins = desk.records(u"map"_s, acme);
        acmePins->reload();

        QCOMPARE(desk.records(u"map"_s, acme), acmePins);
        QCOMPARE(desk.records(u"map"_s, acme)->value(), std::optional(1));
        QCOMPARE(desk.records(u"map"_s, u"beta"_s)->value(), std::optional<int>());
        QCOMPARE(&desk.openMaintenanceReports(acme), &desk.openMaintenanceReports(acme));
        QVERIFY(&desk.openMaintenanceReports(acme) != &desk.openMaintenanceReports(u"beta"_s));
    }

    // A retry pressed again while the read runs does not read twice.
    void aReadUnderWayIsNotStartedAgain()
    {
        VirtualClock clock;
        ScriptedDataSender sender;
        sender.setMaintenanceReports(fourReports);
        sender.delayReads(clock, 1s);
        DeskCounts desk(sender);
        DeskCount &badge = desk.openMaintenanceReports(acme);

        badge.reload();
        badge.reload();
        clock.advance(1s);
        QCOMPARE(badge.value(), std::optional(3));
        QCOMPARE(sender.reportFetches(), 1);

        badge.reload();
        clock.advance(1s);
        QCOMPARE(sender.reportFetches(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDeskCounts)
#include "tst_desk_counts.moc"
