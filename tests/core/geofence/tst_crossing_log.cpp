/*
 * Feeds scripted crossings to a CrossingLog and checks the rows that reach a ScriptedDataSender.
 * Each test builds its own sender, geocoding service and log, so no earlier crossing can make a
 * later test's crossing a duplicate; the clock, places and network manager are shared by the whole
 * class. The clock moves when a test advances it, while HTTP replies come in through the real
 * event loop, so the address test depends on both kinds of time.
 */
#include "core/geofence/crossing_log.h"
#include "core/geofence/shift_identity.h"
#include "core/places/gate_loader.h"
#include "core/positioning/geocoding_service.h"
#include "scripted_data_sender.h"
#include "scripted_http_server.h"
#include "virtual_clock.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const ShiftIdentity shift{u"31611100006"_s, u"brenmoor"_s, u"CC1"_s, std::nullopt};

CrossingLog::Crossing entryCrossing(const QString &locationId, const QString &name)
{
    // The point is given twice, as text and as numbers; keep the two in step when changing it.
    return {.coordinates = u"51.9, 4.1"_s,
            .label = CrossingLog::autoEntryLabel.toString(),
            .role = u"entry"_s,
            .locationId = locationId,
            .name = name,
            .at = {51.9, 4.1}};
}

CrossingLog::Crossing anchorExitAt(double speed)
{
    // Starts from the entry at the same place; label and role must change together, or the
    // crossing would be half entry, half exit.
    CrossingLog::Crossing crossing = entryCrossing(u"kade-noord"_s, u"Kade Noord"_s);
    crossing.label = CrossingLog::autoExitLabel.toString();
    crossing.role = u"exit"_s;
    crossing.reverseGeocode = true;
    crossing.speedMps = speed;
    return crossing;
}

} // namespace

// The background log of automatic crossings: one write per crossing at the time of the
// crossing, duplicates within 8 s dropped, the address of a slow truck's exit looked up.
class TestCrossingLog : public QObject
{
    Q_OBJECT

    VirtualClock m_clock;
    GateLoader m_places;
    QNetworkAccessManager m_network;

private Q_SLOTS:
    void duplicatesWithinEightSecondsAreLoggedOnce_data()
    {
        // Each number is the step from the previous crossing, not from the start: {0, 2, 2} puts
        // the crossings at 0, 2 and 4 s.
        QTest::addColumn<QList<int>>("secondsApart");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("writes");
        const QString in = CrossingLog::autoEntryLabel.toString();
        const QString out = CrossingLog::autoExitLabel.toString();
        QTest::newRow("5 s apart") << QList<int>{0, 5} << QStringList{in, in} << 1;
        QTest::newRow("9 s apart") << QList<int>{0, 9} << QStringList{in, in} << 2;
        // The second entry comes 4 s after the first, well inside the window, yet it is logged
        // because the exit came between them. A crossing is thus a duplicate of the one just
        // before it, not of an older one.
        QTest::newRow("another label between")
            << QList<int>{0, 2, 2} << QStringList{in, out, in} << 3;
    }
    void duplicatesWithinEightSecondsAreLoggedOnce()
    {
        QFETCH(QList<int>, secondsApart);
        QFETCH(QStringList, labels);
        QFETCH(int, writes);
        ScriptedDataSender sender;
        GeocodingService geocoding(m_network, {});
        CrossingLog log({sender, geocoding, m_clock, m_places});
        for (qsizetype i = 0; i < labels.size(); ++i) {
            m_clock.advance(std::chrono::seconds(secondsApart[i]));
            CrossingLog::Crossing crossing = entryCrossing(u"kade-noord"_s, u"Kade Noord"_s);
            crossing.label = labels[i];
            log.log(shift, crossing);
        }
        QCOMPARE(sender.loggedEvents().size(), writes);
    }

    void placeWithoutLocationIdIsKnownByItsName()
    {
        ScriptedDataSender sender;
        GeocodingService geocoding(m_network, {});
        CrossingLog log({sender, geocoding, m_clock, m_places});
        // The three crossings share one clock instant, so the name alone tells them apart. The
        // direction suffix is cut off first, which makes the second call a duplicate of the first
        // and leaves two rows.
        log.log(shift, entryCrossing({}, u"Kade Noord — В'їзд"_s));
        log.log(shift, entryCrossing({}, u"Kade Noord"_s));
        log.log(shift, entryCrossing({}, u"Kade Zuid"_s));
        QCOMPARE(sender.loggedEvents().size(), 2);
        QCOMPARE(sender.loggedEvents()[0].terminalName, u"Kade Noord"_s);
        QVERIFY(sender.loggedEvents()[0].locationId.isEmpty());
        QCOMPARE(sender.loggedEvents()[1].terminalName, u"Kade Zuid"_s);
    }

    void nothingIsLoggedWithoutAShift()
    {
        ScriptedDataSender sender;
        GeocodingService geocoding(m_network, {});
        CrossingLog log({sender, geocoding, m_clock, m_places});
        log.log(ShiftIdentity{}, entryCrossing(u"kade-noord"_s, u"Kade Noord"_s));
        QVERIFY(sender.loggedEvents().isEmpty());
    }

    void slowExitIsLoggedWithTheGeocodedAddress_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<std::chrono::milliseconds>("answerDelay");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("lookups");
        const QString street = u"Europaweg 910, 3199 LC Rotterdam, Nederland"_s;
        // At 5 m/s the geocoder is not asked at all and the place name stands in for the address.
        QTest::newRow("5 m/s") << 5.0 << 0ms << u"Kade Noord"_s << 0;
        QTest::newRow("2 m/s") << 2.0 << 0ms << street << 1;
        // An unknown speed counts as slow, so the lookup is made. The cast is needed because a
        // value streamed into a row must have exactly the column's type.
        QTest::newRow("no speed") << double(PositionFix::unknownSpeed) << 0ms << street << 1;
        // The request does go out, but its answer comes too late and the row falls back to the
        // place name instead of being lost.
        QTest::newRow("geocoder too slow") << 2.0 << 3000ms << u"Kade Noord"_s << 1;
    }
    void slowExitIsLoggedWithTheGeocodedAddress()
    {
        QFETCH(double, speed);
        QFETCH(std::chrono::milliseconds, answerDelay);
        QFETCH(QString, address);
        QFETCH(int, lookups);
        ScriptedHttpServer geocoder;
        // The expected street is put together from these fields: road and house number, then
        // postcode and city, then country.
        ScriptedReply reply = ScriptedReply::json(
            200, R"({"address": {"road": "Europaweg", "house_number": "910", "postcode":
                 "3199 LC", "city": "Rotterdam", "country": "Nederland"}})");
        reply.delay = answerDelay;
        geocoder.setDefaultReply(reply);
        ScriptedDataSender sender;
        GeocodingService geocoding(m_network, geocoder.baseUrl());
        CrossingLog log({sender, geocoding, m_clock, m_places});
        // Taken before the clock moves on, so a row stamped when the address arrives would differ
        // by at least a second.
        const QDateTime crossedAt = m_clock.now();
        log.log(shift, anchorExitAt(speed));
        // The address takes its time to come; the row says when the truck left.
        m_clock.advance(answerDelay + 1s);
        // The timeout is real time, whatever m_clock says; waiting here also runs the event loop
        // that delivers the reply.
        QTRY_COMPARE_WITH_TIMEOUT(sender.loggedEvents().size(), 1, 5000);
        QCOMPARE(sender.loggedEvents()[0].addressGps, address);
        QCOMPARE(sender.loggedEvents()[0].eventType, u"📤 АВТО ВИЇЗД"_s);
        QCOMPARE(sender.loggedEvents()[0].eventTime, crossedAt);
        QCOMPARE(geocoder.requests().size(), lookups);
    }
};

QTEST_GUILESS_MAIN(TestCrossingLog)
#include "tst_crossing_log.moc"
