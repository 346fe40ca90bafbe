/*
 * Checks how a driver's event becomes the Ukrainian and English texts of a fleet report. The place
 * and title rules are tested through static functions with a table of cases each; the last test
 * sends one report through a sender with a fixed clock and a recording sink and compares all six
 * bodies word for word. Both title and body tests fill the gaps of an event from the same context,
 * so a change to that context changes their expected texts.
 */
#include "core/driver/fleet_report_sender.h"
#include "recording_fleet_report_sink.h"
#include "virtual_clock.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The truck text has two parts, of which the short bodies show only the first. The chassis text is
// just a separator and the seals are empty, so the tests can tell a text passed on as it stands
// from one that the event replaces.
const FleetReportContext danAtTheYard{
    .companyId = u"brenmoor"_s,
    .driverId = u"31611100006"_s,
    .driverName = u"Dan"_s,
    .lastGateLocation = u"Euromax"_s,
    .trucks = u"12-BRN-4 / T7"_s,
    .chassis = u" / "_s,
    .containers = u"MSKU1234565"_s,
    .seals = u""_s,
};

} // namespace

// The fleet report of a driver's event: its place in both languages, its titles, and the six
// bodies handed to the report dispatch.
class TestFleetReportSender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thePlaceInBothLanguages_data()
    {
        QTest::addColumn<QString>("locationName");
        QTest::addColumn<QString>("locationNameEn");
        QTest::addColumn<QString>("lastGateLocation");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("placeEn");

        QTest::newRow("a Latin place in both languages")
            << u"Euromax"_s << u""_s << u"Waalhaven"_s << u"Euromax"_s << u"Euromax"_s;
        QTest::newRow("a Cyrillic place has no English name")
            << u"Термінал Одеса"_s << u""_s << u""_s << u"Термінал Одеса"_s << u"—"_s;
        // The "Т" before the 3 is the Cyrillic letter, though it looks like the Latin one. Typed
        // as a Latin T, the name would pass as English and the expected dash would be wrong.
        QTest::newRow("one Cyrillic letter is enough")
            << u"Delta Т3"_s << u""_s << u""_s << u"Delta Т3"_s << u"—"_s;
        QTest::newRow("the English name given wins, trimmed")
            << u"Термінал Одеса"_s << u"  Odesa terminal "_s << u""_s << u"Термінал Одеса"_s
            << u"Odesa terminal"_s;
        // The fallback feeds both languages: a Latin gate name also serves as the English place.
        QTest::newRow("without a place, the last gate's")
            << u""_s << u""_s << u"Waalhaven"_s << u"Waalhaven"_s << u"Waalhaven"_s;
        // The blank name is trimmed to nothing and then ignored, so the Cyrillic gate name decides
        // and gives a dash.
        QTest::newRow("a blank English name is no name")
            << u""_s << u"   "_s << u"Порт"_s << u"Порт"_s << u"—"_s;
        QTest::newRow("without a place or a last gate, a dash")
            << u""_s << u""_s << u""_s << u"—"_s << u"—"_s;
    }

    void thePlaceInBothLanguages()
    {
        QFETCH(QString, locationName);
        QFETCH(QString, locationNameEn);
        QFETCH(QString, lastGateLocation);
        QFETCH(QString, place);
        QFETCH(QString, placeEn);

        // The order matters: the English place is worked out from the place already chosen, so the
        // last gate or the dash reaches it without being passed again.
        const QString where = FleetReportSender::place(locationName, lastGateLocation);
        QCOMPARE(where, place);
        QCOMPARE(FleetReportSender::englishPlace(where, locationNameEn), placeEn);
    }

    void theTitles_data()
    {
        QTest::addColumn<ReportEventId>("event");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("titleEn");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("expectedEn");

        QTest::newRow("shift start by default")
            << ReportEventId::shiftStart << u""_s << u""_s << u"▶️ Початок зміни"_s
            << u"▶️ Shift start"_s;
        QTest::newRow("chassis uncoupled by default")
            << ReportEventId::chassisUncouple << u""_s << u""_s << u"🔓 Віддав шасі"_s
            << u"🔓 Chassis uncoupled"_s;
        QTest::newRow("container picked up by default")
            << ReportEventId::containerTake << u""_s << u""_s << u"📥 Взяв контейнер"_s
            << u"📥 Container picked up"_s;
        QTest::newRow("queue by default") << ReportEventId::queue << u""_s << u""_s
                                          << u"📍 Став у черзі"_s << u"📍 Queue at gate"_s;
        QTest::newRow("terminal dwell by default")
            << ReportEventId::terminalDwell << u""_s << u""_s << u"⏱ Простій >60 хв на терміналі"_s
            << u"⏱ Terminal dwell >60 min"_s;
        // A title of blanks only counts as not given, so the default is used.
        QTest::newRow("trip end by default") << ReportEventId::tripEnd << u" "_s << u""_s
                                             << u"🏁 Завершення рейсу"_s << u"🏁 Trip ended"_s;
        QTest::newRow("given titles, trimmed")
            << ReportEventId::gateIn << u" 🚧 Прибув на Euromax "_s << u"Gate IN at Euromax"_s
            << u"🚧 Прибув на Euromax"_s << u"Gate IN at Euromax"_s;
        // Each language falls back on its own: the English title given does not suppress the
        // Ukrainian default, nor is it used in its place.
        QTest::newRow("only the English title given")
            << ReportEventId::gateOut << u""_s << u"Left"_s << u"🚧 Відбув"_s << u"Left"_s;
    }

    void theTitles()
    {
        QFETCH(ReportEventId, event);
        QFETCH(QString, title);
        QFETCH(QString, titleEn);
        QFETCH(QString, expected);
        QFETCH(QString, expectedEn);

        // Only the short texts are compared, and they carry no time, so an invalid one will do.
        // The event names no place, so the context's last gate closes both lines.
        const FleetReport report = FleetReportSender::compose(
            {.event = event, .title = title, .titleEn = titleEn}, danAtTheYard, QDateTime());
        // The truck is "12-BRN-4 / T7" in the context; the short text keeps what stands before the
        // slash.
        QCOMPARE(report.textShort, u"12-BRN-4 "_s + expected + u" · Euromax"_s);
        QCOMPARE(report.textShortEn, u"12-BRN-4 "_s + expectedEn + u" · Euromax"_s);
    }

    // The six bodies and what goes with them; the rig texts given replace the screen's, the
    // screen's fill those not given, and the extra texts are trimmed.
    void theSixBodies()
    {
        // The seconds are set because the full bodies print the time down to them.
        VirtualClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 30, 12)));
        RecordingFleetReportSink sink;
        FleetReportSender sender(sink, clock, [] { return danAtTheYard; });

        // The seal and the place are given and win over the context's; truck, chassis and
        // container are not, so those come from the context.
        QCoro::waitFor(sender.send({
            .event = ReportEventId::containerDrop,
            .seals = u"SL778"_s,
            .extra = u" Вага 12 т "_s,
            .extraEn = u"Weight 12 t"_s,
            .locationName = u"Склад Київ"_s,
            .imageFiles = {u"/tmp/cmr.jpg"_s},
        }));

        QCOMPARE(sink.reports.size(), 1);
        const FleetReport &report = sink.reports.first();
        QCOMPARE(report.companyId, u"brenmoor"_s);
        QCOMPARE(report.driverName, u"Dan"_s);
        QCOMPARE(report.driverId, u"31611100006"_s);
        QCOMPARE(report.event, ReportEventId::containerDrop);
        QCOMPARE(report.imageFiles, QStringList{u"/tmp/cmr.jpg"_s});
        // The full body alone has the heading, the driver and the time, and it ends with a line
        // break. The chassis line is kept although its text is only a separator, and the extra
        // text has lost its outer blanks.
        QCOMPARE(report.text,
                 u"📦 Trabbet\nВодій: Dan (+31611100006)\nПодія: 📤 Віддав контейнер\n"
                 u"Локація: Склад Київ\nТрак: 12-BRN-4 / T7\nШасі:  / \n"
                 u"Контейнер: MSKU1234565\nПломба: SL778\nВага 12 т\n"
                 u"🕒 2026-01-05T09:30:12\n"_s);
        // The place is Cyrillic and no English name is given, so the English body shows a dash for
        // it.
        QCOMPARE(report.textEn,
                 u"📦 Trabbet\nDriver: Dan (+31611100006)\nEvent: 📤 Container dropped\n"
                 u"Location: —\nTruck: 12-BRN-4 / T7\nChassis:  / \n"
                 u"Container: MSKU1234565\nSeal: SL778\nWeight 12 t\n"
                 u"🕒 2026-01-05T09:30:12\n"_s);
        QCOMPARE(report.textShort, u"12-BRN-4 📤 Віддав контейнер · Склад Київ"_s);
        // Where the long English bodies show a dash, the short one drops the place together with
        // its separator.
        QCOMPARE(report.textShortEn, u"12-BRN-4 📤 Container dropped"_s);
        // The medium body goes from the event to the extra text, without heading, driver, time or
        // closing line break.
        QCOMPARE(report.textMedium,
                 u"Подія: 📤 Віддав контейнер\nЛокація: Склад Київ\n"
                 u"Трак: 12-BRN-4 / T7\nШасі:  / \nКонтейнер: MSKU1234565\n"
                 u"Пломба: SL778\nВага 12 т"_s);
        QCOMPARE(report.textMediumEn,
                 u"Event: 📤 Container dropped\nLocation: —\n"
                 u"Truck: 12-BRN-4 / T7\nChassis:  / \n"
                 u"Container: MSKU1234565\nSeal: SL778\nWeight 12 t"_s);
    }
};

// The tests need an event loop for the awaited send but no windows, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestFleetReportSender)
#include "tst_fleet_report_sender.moc"
