/*
 * Tests how a shift's gate crossings and start time are held in memory, written to preferences as
 * JSON text and read back, and how the time between two gates is measured and logged. The storage
 * tests use an in-memory store of their own and check both the text that save() writes and what
 * load() makes of it. Damaged texts are put straight into that store, past save(). A function
 * whose name ends in _data fills a table, and Qt Test runs its partner once for each row.
 */
#include "core/places/gate_loader.h"
#include "core/places/shift_buffer.h"
#include "core/places/shift_buffer_storage.h"
#include "core/places/transit_segment.h"
#include "log_capture.h"
#include "memory_preference_store.h"
#include "virtual_clock.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString driverId = u"31611100006"_s;
// A local time without a zone. Its stored form therefore has no suffix, 2026-01-05T06:30:00.000,
// while the same moment in UTC is expected with a Z at the end.
const QDateTime shiftStart(QDate(2026, 1, 5), QTime(6, 30));

// Crossings made here differ in gate, type and distance alone. The Cyrillic name and the 250
// milliseconds go through the store with them in savedBufferReadsBack.
GateCrossingEvent crossing(const QString &gateId, GateEventType type, double meters)
{
    return {.gateId = gateId,
            .gateName = u"Euromax — В'їзд"_s,
            .type = type,
            .timestamp = QDateTime(QDate(2026, 1, 5), QTime(7, 15, 20, 250)),
            .coordinates = u"51.95, 4.05"_s,
            .distanceMeters = meters,
            .locationId = u"euromax"_s,
            .companyId = u"brenmoor"_s};
}

// A missing key and an empty stored text both come back as an empty string here. A test that must
// know the key is gone asks value() itself, as emptyBuffer does.
QString storedText(const PreferenceStore &preferences)
{
    return preferences.string(ShiftBufferStorage::storageKey(driverId)).value_or(QString());
}

} // namespace

class TestShiftBuffer : public QObject
{
    Q_OBJECT

    GateLoader m_places;

private:
    // Shared by the storage tests, and nothing here advances it. A time that load() takes from it
    // can therefore be compared for exact equality afterwards.
    VirtualClock m_clock;

private Q_SLOTS:
    void bufferHandsOutCopies()
    {
        ShiftBuffer buffer;
        buffer.add(crossing(u"a"_s, GateEventType::entry, 4));
        // The list is taken before the second add and must stay at one crossing while the buffer
        // grows to two. A caller can thus go on working with its list while new crossings come in.
        const QList<GateCrossingEvent> taken = buffer.events();
        buffer.add(crossing(u"b"_s, GateEventType::exit, 9));
        QCOMPARE(taken.size(), 1);
        QCOMPARE(buffer.events().size(), 2);
        QCOMPARE(buffer.events().last().gateId, u"b"_s);

        // Restoring replaces the content and does not append: the buffer held a and b, and
        // afterwards it holds c alone.
        buffer.restore({crossing(u"c"_s, GateEventType::entry, 1)});
        QCOMPARE(buffer.events(),
                 QList<GateCrossingEvent>{crossing(u"c"_s, GateEventType::entry, 1)});
        buffer.wipe();
        QVERIFY(buffer.events().isEmpty());
    }

    void savedBufferReadsBack_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("start");
        QTest::addColumn<QString>("startText");
        QTest::newRow("local start") << std::optional(shiftStart) << u"2026-01-05T06:30:00.000"_s;
        QTest::newRow("UTC start")
            << std::optional(shiftStart.toUTC())
            << shiftStart.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"_s);
        // A shift without a start is written as an empty shiftStartedAt and must be read back as
        // no start, not as an invalid date.
        QTest::newRow("no start") << std::optional<QDateTime>() << QString();
    }
    void savedBufferReadsBack()
    {
        QFETCH(std::optional<QDateTime>, start);
        QFETCH(QString, startText);
        MemoryPreferenceStore preferences;
        ShiftBufferStorage storage(preferences, m_clock);
        const QList<GateCrossingEvent> events{crossing(u"a"_s, GateEventType::entry, 4.5),
                                              crossing(u"b"_s, GateEventType::exit, 12)};
        QVERIFY(storage.save(events, driverId, start));
        // Comparing from the first character fixes the order of the keys, shiftStartedAt before
        // events. A QJsonObject sorts its keys and would put events first, so writing the text
        // through one would break this check.
        QVERIFY(storedText(preferences)
                    .startsWith(u"{\"shiftStartedAt\":\""_s + startText + u"\",\"events\":[{"_s));
        const std::optional<StoredShiftBuffer> loaded = storage.load(driverId);
        QVERIFY(loaded);
        QCOMPARE(loaded->events, events);
        QCOMPARE(loaded->shiftStartedAt, start);
    }

    void emptyBuffer()
    {
        MemoryPreferenceStore preferences;
        ShiftBufferStorage storage(preferences, m_clock);
        // A shift that has started but has no crossings yet is still worth storing, so the start
        // survives with an empty list.
        QVERIFY(storage.save({}, driverId, shiftStart));
        QCOMPARE(storedText(preferences),
                 u"{\"shiftStartedAt\":\"2026-01-05T06:30:00.000\",\"events\":[]}"_s);
        QCOMPARE(storage.load(driverId), (StoredShiftBuffer{{}, shiftStart}));

        // With neither crossings nor a start, save() removes the key it wrote above and still
        // reports success. The next load() then gives nullopt, not a buffer with nothing in it.
        QVERIFY(storage.save({}, driverId, std::nullopt));
        QVERIFY(!preferences.value(ShiftBufferStorage::storageKey(driverId)));
        QCOMPARE(storage.load(driverId), std::nullopt);
    }

    void noDriverNoBuffer()
    {
        MemoryPreferenceStore preferences;
        ShiftBufferStorage storage(preferences, m_clock);
        // Without a driver there is no key to store under. save() counts that as success and
        // leaves the store untouched, so a true result does not prove that something was written.
        QVERIFY(storage.save({crossing(u"a"_s, GateEventType::entry, 1)}, {}, shiftStart));
        QVERIFY(preferences.keys().isEmpty());
        QCOMPARE(storage.load({}), std::nullopt);
        // The same crossing with a driver is stored first, so that clear() has something to
        // remove.
        QVERIFY(storage.save({crossing(u"a"_s, GateEventType::entry, 1)}, driverId, shiftStart));
        QVERIFY(storage.clear(driverId));
        QCOMPARE(storage.load(driverId), std::nullopt);
    }

    void storedValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("gateIds");
        QTest::addColumn<std::optional<QDateTime>>("start");
        const std::optional<QDateTime> none;
        const std::optional<QDateTime> start(shiftStart);
        // Has no timestamp on purpose: storedValues expects such a crossing to get the time of the
        // clock.
        const QString event = u"{\"gateId\":\"a\",\"type\":\"exit\",\"distanceMeters\":3}"_s;
        QTest::newRow("not JSON") << u"{shift"_s << false << QStringList() << none;
        QTest::newRow("JSON array") << u"[]"_s << false << QStringList() << none;
        QTest::newRow("empty text") << QString() << false << QStringList() << none;
        // The text as a whole is a JSON object, so it counts as readable: the wrong events value
        // costs the crossings, and the start is kept.
        QTest::newRow("events not an array")
            << u"{\"shiftStartedAt\":\"2026-01-05T06:30:00.000\",\"events\":{}}"_s << true
            << QStringList() << start;
        // Entries of the array that are not objects are passed over, and of the four entries only
        // gate a remains.
        QTest::newRow("objects among numbers")
            << u"{\"shiftStartedAt\":\"\",\"events\":[1,"_s + event + u",\"x\",null]}"_s << true
            << QStringList{u"a"_s} << none;
        // A start that cannot be read as a date, or is not text at all as in the next row, is
        // dropped without making the buffer unreadable.
        QTest::newRow("unreadable start")
            << u"{\"shiftStartedAt\":\"later\",\"events\":[]}"_s << true << QStringList() << none;
        QTest::newRow("start as a number")
            << u"{\"shiftStartedAt\":5,\"events\":[]}"_s << true << QStringList() << none;
        // One unreadable crossing no longer costs the shift all the others.
        QTest::newRow("distance that is no number")
            << u"{\"shiftStartedAt\":\"2026-01-05T06:30:00.000\",\"events\":["_s + event
                + u",{\"gateId\":\"bad\",\"distanceMeters\":\"far\"},"_s
                + u"{\"gateId\":\"c\",\"distanceMeters\":7.5}]}"_s
            << true << QStringList{u"a"_s, u"c"_s} << start;
    }
    void storedValues()
    {
        QFETCH(QString, stored);
        QFETCH(bool, readable);
        QFETCH(QStringList, gateIds);
        QFETCH(std::optional<QDateTime>, start);
        MemoryPreferenceStore preferences;
        preferences.setString(ShiftBufferStorage::storageKey(driverId), stored);
        const std::optional<StoredShiftBuffer> loaded
            = ShiftBufferStorage(preferences, m_clock).load(driverId);
        QCOMPARE(loaded.has_value(), readable);
        // Rows that are not readable end here, since there is no buffer whose crossings or start
        // could be compared.
        if (!loaded)
            return;
        QStringList ids;
        for (const GateCrossingEvent &event : loaded->events) {
            ids.append(event.gateId);
            // None of the stored crossings has a time of its own.
            QCOMPARE(event.timestamp, m_clock.now());
        }
        QCOMPARE(ids, gateIds);
        QCOMPARE(loaded->shiftStartedAt, start);
    }

    void unreadableCrossingIsLogged()
    {
        MemoryPreferenceStore preferences;
        preferences.setString(
            ShiftBufferStorage::storageKey(driverId),
            u"{\"shiftStartedAt\":\"\",\"events\":[{\"gateId\":\"ok\"},"
            "{\"gateId\":\"bad\",\"cardNumber\":\"4411\",\"distanceMeters\":\"12 m\"}]}"_s);
        // Has to exist before load() runs, because the line about the bad crossing is written
        // during that call.
        const LogCapture log;
        const std::optional<StoredShiftBuffer> loaded
            = ShiftBufferStorage(preferences, m_clock).load(driverId);
        QVERIFY(loaded);
        QCOMPARE(loaded->events.size(), 1);
        const QStringList lines = log.linesStartingWith(u"[Places] "_s);
        // One line for two crossings: the readable one leaves no trace in the log. The position in
        // the text counts from one, so the second entry is 2 of 2.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(u"crossing 2 of 2"_s));
        // The line names the crossing, not its content.
        QVERIFY(!lines.first().contains(u"4411"_s) && !lines.first().contains(driverId));
    }

    void segmentMinutes_data()
    {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<qint64>("minutes");
        // From 08:00:30 to 08:59:59 is 59 minutes and 29 seconds, which gives 59. Taking the
        // difference of the clock minutes happens to agree here, but the next row shows that 30
        // seconds must give 0.
        QTest::newRow("fraction cut off") << QTime(8, 0, 30) << QTime(8, 59, 59) << qint64(59);
        QTest::newRow("half a minute") << QTime(8, 0) << QTime(8, 0, 30) << qint64(0);
        QTest::newRow("whole minutes") << QTime(8, 0) << QTime(8, 42) << qint64(42);
    }
    void segmentMinutes()
    {
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(qint64, minutes);
        const QDate day(2026, 1, 5);
        const ClosedTransitSegment segment{u"Euromax"_s, u"ECT Delta"_s, QDateTime(day, from),
                                           QDateTime(day, to)};
        QCOMPARE(segment.durationMinutes(), minutes);
    }

    void segmentLogMeta()
    {
        const QDate day(2026, 1, 5);
        // The name of the gate is reduced to the display name of its place when the segment opens,
        // so the part after the dash is gone from the segment and from the log.
        const OpenTransitSegment open = OpenTransitSegment::leaving(m_places, u"Euromax — Виїзд"_s,
                                                                    QDateTime(day, QTime(8, 0)));
        QCOMPARE(open.from, u"Euromax"_s);
        // The arrival is given in UTC while the departure is local. The length must still be 42
        // minutes, and logMeta() must print both times as local ones, 08:00 and 08:42.
        const ClosedTransitSegment closed
            = open.closedAt(m_places, u"ECT Delta gate 3"_s, QDateTime(day, QTime(8, 42)).toUTC());
        QCOMPARE(closed.to, u"ECT Delta"_s);
        QCOMPARE(closed.logMeta(),
                 u"from=Euromax; to=ECT Delta; duration_min=42; started=2026-01-05T08:00:00.000; "
                 "ended=2026-01-05T08:42:00.000"_s);
    }

    void segmentKeepsRawNameWithoutDisplayName()
    {
        const QDateTime at(QDate(2026, 1, 5), QTime(8, 0));
        // No display name is found for this gate, so the segment keeps the name as it came and
        // does not end up with an empty one.
        QCOMPARE(OpenTransitSegment::leaving(m_places, u"Gate 3"_s, at).from, u"Gate 3"_s);
        QVERIFY(TransitGateEffect{}.changedNothing());
        QVERIFY(!TransitGateEffect{.opened = OpenTransitSegment::leaving(m_places, u"A"_s, at)}
                     .changedNothing());
    }
};

QTEST_GUILESS_MAIN(TestShiftBuffer)
#include "tst_shift_buffer.moc"
