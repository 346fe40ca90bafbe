#include "core/catalog/desk_counts.h"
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

// The numbers of the desktop shell: the mechanic's badge, kept per company, and a read that
// fails keeping the number read before.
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

    // A screen built anew finds the number read before, of its own company only.
    void aNumberIsKeptPerCompany()
    {
        ScriptedDataSender sender;
        sender.setMaintenanceReports(fourReports);
        DeskCounts desk(sender);
        DeskCount &acmeBadge = desk.openMaintenanceReports(acme);
        acmeBadge.reload();

        QCOMPARE(&desk.openMaintenanceReports(acme), &acmeBadge);
        QCOMPARE(desk.openMaintenanceReports(acme).value(), std::optional(3));
        QCOMPARE(desk.openMaintenanceReports(u"beta"_s).value(), std::optional<int>());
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
