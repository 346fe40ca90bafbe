#include "core/positioning/recorded_track.h"
#include "program_window.h"
#include "scripted_program.h"
#include "source_tree.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The demo driver of Brenmoor, whose route the demo data heads with Delta Terminal.
const QString dayDriverPhone = u"31611100006"_s;
const QString deltaMaasvlakte = u"Delta Terminal Maasvlakte"_s;

// How much faster than real time the program plays the drive, its timers and time limits
// with it: fast enough for a shift of a quarter of an hour in a minute and a half, slow enough
// that the 12 s limit of a request to the local backend stays a second.
constexpr double replaySpeed = 12;
// Real time a step of the drive may take to show in the program, whatever the load.
constexpr auto programPatience = 60s;

const QString entryNotice = u"📥 В'їзд зафіксовано: "_s + deltaMaasvlakte;
const QString exitNotice = u"📤 Виїзд зафіксовано: "_s + deltaMaasvlakte;
const QString pendingPosts = u"подій очікують відправки"_s;

// The rows of the journal, by event type.
const QString onRoadStart = u"🛣 ON_ROAD_START"_s;
const QString onRoadEnd = u"🛣 ON_ROAD_END"_s;
const QString autoIn = u"📥 АВТО В'ЇЗД"_s;
const QString autoOut = u"📤 АВТО ВИЇЗД"_s;
const QString tripStart = u"🚀 СТАРТ ЗМІНИ"_s;
const QString tripFinish = u"✅ ЗАВЕРШЕННЯ РЕЙСУ"_s;
const QString manualIn = u"📥 РУЧНИЙ В'ЇЗД"_s;
const QString manualOut = u"📤 РУЧНИЙ ВИЇЗД"_s;
const QString breakStart = u"☕ BREAK_START"_s;
// The hub's big button, by what it offers.
const QString arrivalOffered = u"📥 ПРИБУВ"_s;
const QString departureOffered = u"📤 ВІДБУВ"_s;
const QStringList dayMilestones{u"SHIFT_START"_s, autoIn, autoOut, u"SHIFT_END"_s,
                                u"SHIFT_REPORT"_s};
// The visit's two pins: the entry's, and the anchor the exit was confirmed at.
const QStringList theVisitsGates{u"delta-terminal-maasvlakte_entry"_s,
                                 u"anchor_out_delta-terminal-maasvlakte"_s};
const QStringList bothPinsConfirmed{u"auto_in delta-terminal-maasvlakte_entry"_s,
                                    u"auto_out anchor_out_delta-terminal-maasvlakte"_s};

// The driver screen is on show with the shift tile in either state; from here the drive and
// every timer of the program run fast. The driver puts off every question where a place's
// point is (the first entry to a place asks one).
const QStringList screenShown{u"await Зміна"_s, u"fast-forward"_s, u"always-choose Пізніше"_s};
const QStringList openTheShift{u"click shift"_s, u"choose 🚀 Відкрити зміну"_s,
                               u"await 🟢 Зміна"_s, u"say shift open"_s};
// After the exit the pin confirmation falls due 45 s later; then the day ends.
// The open shift's tile asks for a long press.
const QStringList closeTheShift{u"wait 60"_s, u"hold shift"_s,
                                u"choose 🛑 Закрити зміну"_s, u"await 🔴 Зміна"_s,
                                u"say shift closed"_s};

// Drives made from the recorded visit of Delta Terminal (the approach on the road, the entry
// gate, work inside, the exit gate, the road south), with the truck standing where the test
// needs time to pass. One fix a second; each leg goes on a second after the one before.
class Drive
{
public:
    Drive()
        : m_visit(
            RecordedTrack::read(sourceTreePath(u"assets/tracks/delta_terminal_visit.csv"_s)).fixes)
    {
    }

    [[nodiscard]] bool isValid() const { return !m_visit.isEmpty(); }
    [[nodiscard]] const QList<PositionFix> &visit() const { return m_visit; }
    // The fix of the visit recorded this long after its first.
    [[nodiscard]] qsizetype fixAfter(std::chrono::seconds span) const
    {
        const QDateTime at = m_visit.first().time.addSecs(span.count());
        qsizetype index = 0;
        while (index + 1 < m_visit.size() && m_visit.at(index + 1).time <= at)
            ++index;
        return index;
    }

    Drive &stand(const PositionFix &where, std::chrono::seconds span)
    {
        for (qint64 second = 0; second < span.count(); ++second) {
            PositionFix still = where;
            still.speedMps = 0;
            append(still, 1);
        }
        return *this;
    }
    Drive &follow(qsizetype from, qsizetype to)
    {
        for (qsizetype index = from; index < to; ++index) {
            const qint64 step
                = index == from ? 1 : m_visit.at(index - 1).time.secsTo(m_visit.at(index).time);
            append(m_visit.at(index), step);
        }
        return *this;
    }
    Drive &followWhole() { return follow(0, m_visit.size()); }

    [[nodiscard]] bool write(const QString &path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return false;
        QByteArray csv = "time,lat,lng,accuracy,speed\n";
        for (const PositionFix &fix : m_drive) {
            csv += fix.time.toUTC().toString(Qt::ISODate).toUtf8() + ','
                + QByteArray::number(fix.latitude, 'f', 6) + ','
                + QByteArray::number(fix.longitude, 'f', 6) + ','
                + QByteArray::number(fix.accuracyMeters) + ','
                + (fix.hasSpeed() ? QByteArray::number(fix.speedMps) : QByteArray()) + '\n';
        }
        return file.write(csv) == csv.size();
    }

private:
    void append(PositionFix fix, qint64 secondsAfterLast)
    {
        fix.time = m_drive.isEmpty() ? m_visit.first().time
                                     : m_drive.last().time.addSecs(secondsAfterLast);
        m_drive.append(fix);
    }

    QList<PositionFix> m_visit;
    QList<PositionFix> m_drive;
};

} // namespace

// A driver's day through the built program, its driver screen worked by a script of user
// steps the program plays on its own widgets, its positions a recorded drive played fast, over
// the local backend with the demo data: the rows the day leaves in the backend, each once and in
// order, on the main road, with the backend away for ten minutes, and across a crash. Each day is
// a test of its own in CTest (tests.cmake names them), so the days run side by side.
class TestDriverDayProgram : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramWindow> m_windows;
    QTemporaryDir m_files;
    std::unique_ptr<QTemporaryDir> m_profile;
    Drive m_drive;
    // A case that failed while the backend was away leaves it so.
    bool m_backendAway = false;

    [[nodiscard]] LocalBackend &backend() const { return m_windows->backend(); }

    [[nodiscard]] QStringList column(const QString &sql) const
    {
        QSqlQuery query(backend().database().connection());
        if (!query.exec(sql))
            return {u"failed: "_s + sql};
        QStringList values;
        while (query.next())
            values.append(query.value(0).toString());
        return values;
    }
    // The driver's journal, oldest row first.
    [[nodiscard]] QStringList journal() const
    {
        return column(u"SELECT event_type FROM logs WHERE driver_phone = '%1' ORDER BY id"_s.arg(
            dayDriverPhone));
    }
    // The journal's rows, each as often as it is there. The row of an automatic crossing and
    // the on-road stretch it opens or closes are written at once, one by the engine and one by
    // the screen, so their order is not the day's.
    [[nodiscard]] static QStringList each(QStringList rows)
    {
        rows.sort();
        return rows;
    }
    // The journal's rows whose order is the day's.
    [[nodiscard]] QStringList milestones() const
    {
        QStringList rows = journal();
        rows.removeIf([](const QString &row) { return !dayMilestones.contains(row); });
        return rows;
    }
    [[nodiscard]] int rowsOf(const QString &eventType) const
    {
        return int(journal().count(eventType));
    }
    // The longest stretch of the program's time between two rows of the journal, in seconds, by
    // the times the rows carry.
    [[nodiscard]] double longestQuietStretch() const
    {
        const QStringList times
            = column(u"SELECT extract(epoch FROM event_time::timestamptz) "
                     "FROM logs WHERE driver_phone = '%1' ORDER BY id"_s.arg(dayDriverPhone));
        double longest = 0;
        for (qsizetype index = 1; index < times.size(); ++index)
            longest
                = std::max(longest, times.at(index).toDouble() - times.at(index - 1).toDouble());
        return longest;
    }
    // The pin confirmations of the driver's automatic crossings, by action.
    [[nodiscard]] QStringList confirmations() const
    {
        return column(u"SELECT action || ' ' || gate_id FROM terminal_point_confirmations "
                      "WHERE driver_phone = '%1' ORDER BY id"_s.arg(dayDriverPhone));
    }
    [[nodiscard]] QStringList plannedStops() const
    {
        return column(u"SELECT location_id || ' ' || status FROM planned_stops "
                      "WHERE driver_phone = '%1' ORDER BY sort_order, id"_s.arg(dayDriverPhone));
    }
    [[nodiscard]] QStringList liveStatus() const
    {
        return column(u"SELECT trip_state || ' ' || split_part(last_action, '|', 1) "
                      "FROM live_status WHERE driver_phone = '%1'"_s.arg(dayDriverPhone));
    }
    // The text as it stands inside quotes in SQL.
    [[nodiscard]] static QString quoted(QString text) { return text.replace(u'\'', u"''"_s); }
    // The times the rows of the event type carry, in the program's seconds, oldest first.
    [[nodiscard]] QList<double> timesOf(const QString &eventType) const
    {
        QList<double> times;
        for (const QString &time : column(
                 u"SELECT extract(epoch FROM event_time::timestamptz) FROM logs WHERE driver_phone "
                 "= '%1' AND event_type = '%2' ORDER BY event_time"_s.arg(dayDriverPhone,
                                                                          quoted(eventType))))
            times.append(time.toDouble());
        return times;
    }
    // The driver's rows of the event types, in the order of the times they carry.
    [[nodiscard]] QStringList byEventTime(const QStringList &eventTypes) const
    {
        QStringList quotedTypes;
        for (const QString &type : eventTypes)
            quotedTypes.append(u"'"_s + quoted(type) + u"'"_s);
        return column(
            u"SELECT event_type FROM logs WHERE driver_phone = '%1' AND event_type IN "
            "(%2) ORDER BY event_time, id"_s.arg(dayDriverPhone, quotedTypes.join(u", "_s)));
    }
    // The journal with the times its rows carry, for a failure's message.
    [[nodiscard]] QString timedJournal() const
    {
        return column(u"SELECT event_type || ' ' || event_time FROM logs WHERE driver_phone = "
                      "'%1' ORDER BY id"_s.arg(dayDriverPhone))
            .join(u'\n');
    }
    // The log file the program wrote on this day's device.
    [[nodiscard]] QString programLog() const
    {
        QString log;
        QDirIterator files(m_profile->path(), {u"trabbet.log"_s}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly | QIODevice::Text))
                log += QString::fromUtf8(file.readAll());
        }
        return log;
    }
    // The numbers of trips the driver's newest report of the event names ("Trips: 2"), each
    // time it names one; none while there is no such report.
    [[nodiscard]] QList<int> tripsNamedBy(const QString &eventId) const
    {
        const QStringList bodies
            = column(u"SELECT body FROM driver_reports WHERE driver_phone = '%1' AND event_id = "
                     "'%2' ORDER BY id DESC LIMIT 1"_s.arg(dayDriverPhone, eventId));
        QList<int> trips;
        static const QRegularExpression tripsLine(u"Trips: (\\d+)"_s);
        for (const QString &body : bodies) {
            QRegularExpressionMatchIterator found = tripsLine.globalMatch(body);
            while (found.hasNext())
                trips.append(found.next().captured(1).toInt());
        }
        return trips;
    }
    // The crossings the shift report carries, by gate.
    [[nodiscard]] QStringList shiftReportGates() const
    {
        QStringList gates;
        const QStringList reports
            = column(u"SELECT address_gps FROM logs WHERE driver_phone = '%1' AND event_type = "
                     "'SHIFT_REPORT'"_s.arg(dayDriverPhone));
        for (const QString &report : reports) {
            const QJsonArray events
                = QJsonDocument::fromJson(report.toUtf8()).object().value(u"events"_s).toArray();
            for (const QJsonValue &event : events)
                gates.append(event.toObject().value(u"gateId"_s).toString());
        }
        return gates;
    }

    [[nodiscard]] QString driveFile(const QString &name, const Drive &drive) const
    {
        const QString path = m_files.filePath(name + u".csv"_s);
        return drive.write(path) ? path : QString();
    }
    [[nodiscard]] ScriptedProgram::Run run(const QStringList &script, const QString &drive) const
    {
        return {.program = qEnvironmentVariable("TRABBET_PROGRAM_BIN"),
                .environment = m_windows->environment(*m_profile),
                .script = script,
                .drive = drive,
                .speed = replaySpeed,
                // On the desktop the driver's screen is a window of its own.
                .arguments = {u"--app-role=driver"_s}};
    }
    // Whether the backend shows what is waited for while the program goes on.
    [[nodiscard]] static bool backendShows(ScriptedProgram &program,
                                           const std::function<bool()> &done)
    {
        return program.awaitUntil(done, programPatience);
    }
    // What a failure tells: the journal so far, what the script said and the program's last
    // tagged log lines.
    [[nodiscard]] static QString said(const ScriptedProgram &program, const QStringList &journal)
    {
        QStringList script;
        QStringList tagged;
        const QStringList lines = program.output().split(u'\n');
        for (const QString &line : lines) {
            if (line.contains(u"[Script]"_s))
                script.append(line);
            else if (line.contains(u" ["_s))
                tagged.append(line);
        }
        return u"journal: %1\nthe script said:\n%2\nthe program's last lines:\n%3"_s.arg(
            journal.join(u", "_s), script.join(u'\n'), tagged.mid(tagged.size() - 25).join(u'\n'));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(qEnvironmentVariable("TRABBET_PROGRAM_BIN")),
                 "TRABBET_PROGRAM_BIN names no built program");
        QVERIFY(m_files.isValid());
        QVERIFY(m_drive.isValid());
        QString why;
        m_windows = ProgramWindow::start(u"driver_day_program"_s, &why);
        QVERIFY2(m_windows, qPrintable(why));
    }
    void init()
    {
        if (m_backendAway) {
            QString why;
            QVERIFY2(backend().startAgain(&why), qPrintable(why));
            m_backendAway = false;
        }
        for (const QString &table : {u"logs"_s, u"live_status"_s, u"terminal_point_confirmations"_s,
                                     u"planned_stops"_s, u"driver_reports"_s})
            QVERIFY(backend().database().exec(u"DELETE FROM "_s + table));
        QString why;
        QVERIFY2(backend().database().runSqlFile(sourceTreePath(u"server/demo.sql"_s), &why),
                 qPrintable(why));
        // A device of its own for each day: its stored shift, gate state and queue.
        m_profile = std::make_unique<QTemporaryDir>();
        QVERIFY(m_windows->signInWithRememberMe(*m_profile, dayDriverPhone, u"driver"_s,
                                                u"brenmoor"_s));
    }

    // The main road: the shift opens on the road, a trip starts, the truck enters the terminal
    // on its own, the driver marks a stage inside, the truck leaves, the trip ends and the shift
    // closes. Each
    // row of the day is in the backend once, in the order of the day.
    void theMainRoadLeavesEachRowOnce()
    {
        const QString drive = driveFile(u"main_road"_s,
                                        Drive(m_drive)
                                            .stand(m_drive.visit().first(), 30s)
                                            .followWhole()
                                            .stand(m_drive.visit().last(), 120s));
        QVERIFY(!drive.isEmpty());
        const QStringList script = screenShown + openTheShift
            + QStringList{u"click trip"_s, u"type plateField 12-BRN-4"_s, u"click confirm"_s,
                          u"await ✅ Фініш"_s, u"say trip started"_s, u"await "_s + entryNotice,
                          u"say inside"_s,
                          // The stage inside, from the route's sheet, for the planners, once
                          // the first entry's question has come and been put off.
                          u"wait 20"_s, u"click hubHeader"_s, u"click Маршрут / наступна локація"_s,
                          u"choose Етап на терміналі (для планера)"_s,
                          u"click 🅿️ Паркінг"_s, u"choose ✕"_s, u"say stage marked"_s,
                          u"await "_s + exitNotice, u"say outside"_s, u"wait 60"_s, u"click trip"_s,
                          u"await 🚛 Старт"_s, u"say trip finished"_s,
                          // The screen's counter of the day's trips.
                          u"await 2  ·  Конт."_s, u"say two trips on the screen"_s}
            + closeTheShift;
        ScriptedProgram program(m_files.filePath(u"main_road.script"_s));
        QString why;
        QVERIFY2(program.start(run(script, drive), &why), qPrintable(why));
        QVERIFY2(program.awaitSaid(u"shift closed"_s, 3 * programPatience),
                 qPrintable(said(program, journal())));
        QVERIFY2(backendShows(program, [this] { return rowsOf(u"SHIFT_REPORT"_s) == 1; }),
                 qPrintable(said(program, journal())));
        // The close ends with the driver unavailable on the planners' board.
        QVERIFY2(
            backendShows(program,
                         [this] { return liveStatus() == QStringList{u"unavailable shiftEnd"_s}; }),
            qPrintable(liveStatus().join(u", "_s)));
        QVERIFY2(
            backendShows(program, [this] { return !tripsNamedBy(u"dailySummary"_s).isEmpty(); }),
            qPrintable(said(program, journal())));
        QVERIFY(program.hasSaid(u"two trips on the screen"_s));
        program.stop();

        QCOMPARE(each(journal()),
                 each({u"SHIFT_START"_s, onRoadStart, tripStart, onRoadEnd, autoIn,
                       u"📍 Етап на терміналі: 🅿️ Паркінг"_s,
                       onRoadStart, autoOut,
                       // The exit completed the terminal's stop: that trip's report,
                       // and a new trip to the next stop, which the driver finished.
                       tripFinish, u"TRIP_REPORT"_s, tripStart, tripFinish, u"TRIP_REPORT"_s,
                       onRoadEnd, u"SHIFT_END"_s, u"SHIFT_REPORT"_s}));
        QCOMPARE(milestones(), dayMilestones);
        QCOMPARE(confirmations().join(u", "_s), bothPinsConfirmed.join(u", "_s));
        // The terminal's stop was visited and completed: it is off the route; the rest wait,
        // each once.
        QCOMPARE(plannedStops().join(u", "_s),
                 u"maasvlakte-customs-scan pending, waalhaven-container-depot pending"_s);
        QCOMPARE(shiftReportGates(), theVisitsGates);
        // One count of trips: the trips the program finished, each with its report, are the
        // ones the shift's and the day's reports name and the screen counted.
        const int finished = rowsOf(tripFinish);
        QCOMPARE(finished, 2);
        QCOMPARE(rowsOf(u"TRIP_REPORT"_s), finished);
        QCOMPARE(tripsNamedBy(u"shiftEnd"_s), QList<int>{finished});
        QCOMPARE(tripsNamedBy(u"dailySummary"_s), QList<int>{finished});
    }

    // The backend is away for ten minutes of the shift, the entry and the exit among them: the
    // screen says that events wait, and once the backend is back every row of the day reaches
    // it once, in order, and the screen says nothing waits any more.
    void anOfflineStretchCatchesUpInOrder()
    {
        constexpr auto away = 10min;
        // After the exit's pin confirmation has fallen due at the day's pace, the program's clock
        // runs this much faster through the rest of the outage: no request reaches the backend
        // while it is away, so no time limit of one is at stake.
        constexpr double awaySpeed = 10 * replaySpeed;
        constexpr auto untilTheConfirmation = 60s;
        const QString drive = driveFile(u"offline"_s,
                                        Drive(m_drive)
                                            .stand(m_drive.visit().first(), 60s)
                                            .followWhole()
                                            .stand(m_drive.visit().last(), away));
        QVERIFY(!drive.isEmpty());
        const QStringList script = screenShown + openTheShift
            + QStringList{u"await "_s + entryNotice,
                          u"say inside"_s,
                          u"await "_s + exitNotice,
                          u"say outside"_s,
                          u"await "_s + pendingPosts,
                          u"say events wait"_s,
                          u"wait %1"_s.arg(untilTheConfirmation.count()),
                          u"fast-forward %1"_s.arg(awaySpeed),
                          u"wait %1"_s.arg((away - untilTheConfirmation).count()),
                          u"fast-forward"_s,
                          u"await "_s + pendingPosts,
                          u"say still waiting"_s,
                          u"await-gone "_s + pendingPosts,
                          u"say caught up"_s}
            + closeTheShift;
        ScriptedProgram program(m_files.filePath(u"offline.script"_s));
        QString why;
        QVERIFY2(program.start(run(script, drive), &why), qPrintable(why));
        QVERIFY2(program.awaitSaid(u"shift open"_s, programPatience),
                 qPrintable(said(program, journal())));
        QVERIFY2(backendShows(program, [this] { return rowsOf(u"SHIFT_START"_s) == 1; }),
                 qPrintable(said(program, journal())));
        const QStringList beforeAway = journal();

        backend().stop();
        m_backendAway = true;
        // The longest step: the drive reaches the place, works inside and leaves it. A loaded
        // machine delivers the drive's fixes late.
        QVERIFY2(program.awaitSaid(u"events wait"_s, 2 * programPatience),
                 qPrintable(program.output().right(6000)));
        QVERIFY2(program.hasSaid(u"outside"_s), "the exit came after the backend was back");
        // Ten minutes of the program's time after the exit, its writes still wait.
        QVERIFY2(program.awaitSaid(u"still waiting"_s, programPatience),
                 qPrintable(said(program, journal())));
        QVERIFY2(backend().startAgain(&why), qPrintable(why));
        m_backendAway = false;
        QElapsedTimer catchingUp;
        catchingUp.start();
        QVERIFY2(program.awaitSaid(u"caught up"_s, programPatience),
                 qPrintable(said(program, journal())));
        qInfo().noquote() << u"[DriverDay] the screen caught up %1 ms after the backend was back"_s
                                 .arg(catchingUp.elapsed());

        QVERIFY2(program.awaitSaid(u"shift closed"_s, programPatience),
                 qPrintable(said(program, journal())));
        QVERIFY2(backendShows(program, [this] { return rowsOf(u"SHIFT_REPORT"_s) == 1; }),
                 qPrintable(said(program, journal())));
        program.stop();

        QCOMPARE(journal().mid(0, beforeAway.size()), beforeAway);
        QCOMPARE(each(journal()),
                 each({u"SHIFT_START"_s, onRoadStart, onRoadEnd, autoIn, onRoadStart, autoOut,
                       onRoadEnd, u"SHIFT_END"_s, u"SHIFT_REPORT"_s}));
        QCOMPARE(milestones(), dayMilestones);
        // The rows that waited reached the backend ten minutes of the program's time after the
        // last one before the outage.
        QVERIFY2(longestQuietStretch() >= double(std::chrono::seconds(away).count()),
                 qPrintable(column(u"SELECT event_type || ' ' || event_time FROM logs "
                                   "ORDER BY id"_s)
                                .join(u'\n')));
        // A pin confirmation is no write that waits offline: those due while the backend was
        // away are not made.
        QCOMPARE(confirmations(), QStringList());
        QCOMPARE(shiftReportGates(), theVisitsGates);
    }

    // Parked inside the terminal, the driver records an exit by hand and then the entry back
    // into the place just left, once with the backend there and once with it away. Every one of
    // them is in the journal once, with the time of the tap, the rows that waited offline too,
    // and an exit's follow-ups go on while its row waits in the queue.
    void manualCrossingsAreLoggedWhenTheyHappen()
    {
        // The program's seconds between the entry back offline and the backend's return, and
        // between the taps.
        constexpr auto away = 60s;
        constexpr auto betweenTaps = 20s;
        const qsizetype parked = m_drive.fixAfter(2min + 20s);
        const QString drive = driveFile(u"by_hand"_s,
                                        Drive(m_drive)
                                            .stand(m_drive.visit().first(), 30s)
                                            .follow(0, parked + 1)
                                            .stand(m_drive.visit().at(parked), 20min));
        QVERIFY(!drive.isEmpty());
        // No route: each entry back goes to the place just left, not to a destination ahead.
        QVERIFY(backend().database().exec(
            u"DELETE FROM planned_stops WHERE driver_phone = '%1'"_s.arg(dayDriverPhone)));
        const QString pause = u"wait %1"_s.arg(betweenTaps.count());
        const QStringList script = screenShown + openTheShift
            + QStringList{u"await "_s + entryNotice, u"say inside"_s, pause, u"click bigButton"_s,
                          u"await "_s + arrivalOffered, u"say left by hand"_s, pause,
                          u"click bigButton"_s, u"await "_s + departureOffered,
                          u"say back by hand"_s, pause, u"say going offline"_s,
                          // Time for the backend to stop before the next tap.
                          u"wait 60"_s, u"click bigButton"_s, u"await "_s + arrivalOffered,
                          u"say left offline"_s, pause, u"click bigButton"_s,
                          u"await "_s + departureOffered, u"say back offline"_s,
                          u"wait %1"_s.arg(away.count()), u"say away long enough"_s,
                          u"await-gone "_s + pendingPosts, u"say caught up"_s}
            + closeTheShift;
        ScriptedProgram program(m_files.filePath(u"by_hand.script"_s));
        QString why;
        QVERIFY2(program.start(run(script, drive), &why), qPrintable(why));

        QVERIFY2(program.awaitSaid(u"left by hand"_s, 2 * programPatience),
                 qPrintable(said(program, journal())));
        QVERIFY2(backendShows(program, [this] { return rowsOf(manualOut) == 1; }),
                 qPrintable(said(program, journal())));
        QVERIFY2(program.awaitSaid(u"back by hand"_s, programPatience),
                 qPrintable(said(program, journal())));
        QVERIFY2(backendShows(program, [this] { return rowsOf(manualIn) == 1; }),
                 qPrintable(said(program, journal())));

        QVERIFY2(program.awaitSaid(u"going offline"_s, programPatience),
                 qPrintable(said(program, journal())));
        backend().stop();
        m_backendAway = true;
        QVERIFY2(program.awaitSaid(u"left offline"_s, programPatience),
                 qPrintable(said(program, journal())));
        QVERIFY2(program.awaitSaid(u"away long enough"_s, programPatience),
                 qPrintable(said(program, journal())));
        QVERIFY2(backend().startAgain(&why), qPrintable(why));
        m_backendAway = false;
        QVERIFY2(program.awaitSaid(u"caught up"_s, programPatience),
                 qPrintable(said(program, journal())));
        QVERIFY2(program.awaitSaid(u"shift closed"_s, programPatience),
                 qPrintable(said(program, journal())));
        QVERIFY2(backendShows(program, [this] { return rowsOf(u"SHIFT_REPORT"_s) == 1; }),
                 qPrintable(said(program, journal())));
        program.stop();

        // Each crossing once, in the order of the taps, by the times the rows carry.
        QCOMPARE(byEventTime({autoIn, manualOut, manualIn, u"SHIFT_END"_s}),
                 (QStringList{autoIn, manualOut, manualIn, manualOut, manualIn, u"SHIFT_END"_s}));
        const QList<double> exits = timesOf(manualOut);
        const QList<double> entries = timesOf(manualIn);
        const QList<double> roadStarts = timesOf(onRoadStart);
        const QList<double> shiftEnd = timesOf(u"SHIFT_END"_s);
        QCOMPARE(exits.size(), 2);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(shiftEnd.size(), 1);
        const double pauseSeconds = double(betweenTaps.count());
        // The exit's row and the row of the road stretch it opens were written at the tap.
        QVERIFY2(std::ranges::any_of(roadStarts,
                                     [&](double start) { return std::abs(start - exits[0]) < 5; }),
                 qPrintable(timedJournal()));
        for (qsizetype index = 0; index < exits.size(); ++index) {
            const double gap = entries[index] - exits[index];
            QVERIFY2(gap >= pauseSeconds && gap < pauseSeconds + 30, qPrintable(timedJournal()));
        }
        // The rows that waited carry the taps' times, not the time they were sent at: the
        // shift ended more than the outage's wait and the close's after the exit offline.
        QVERIFY2(shiftEnd[0] - exits[1] >= pauseSeconds + double(away.count()) + 60,
                 qPrintable(timedJournal()));
        // The shift report has the crossings by hand after the automatic entry.
        const QString terminalKey = theVisitsGates.first().chopped(QStringView(u"_entry").size());
        const QString byHandOut = terminalKey + u"_exit"_s;
        const QString byHandIn = terminalKey + u"_entry"_s;
        QCOMPARE(shiftReportGates(),
                 (QStringList{theVisitsGates.first(), byHandOut, byHandIn, byHandOut, byHandIn}));
        // The exits' follow-ups went on, the one offline too.
        const QString log = programLog();
        // Debug lines are in it: those of the automatic entry.
        QVERIFY(log.contains(u"[Geofence] B159"_s));
        QVERIFY2(!log.contains(u"finalize failed"_s), qPrintable(log.right(6000)));
    }

    // The program is killed between the entry and the exit, right after the driver tapped a
    // break, and started again: the break's start is in the journal once, the shift goes on inside
    // the terminal without a second entry, the exit comes, and nothing of the day is lost or
    // doubled.
    void aCrashInsideResumesTheShiftWithoutASecondEntry()
    {
        const qsizetype parked = m_drive.fixAfter(2min + 20s);
        const QString untilTheCrash = driveFile(u"until_the_crash"_s,
                                                Drive(m_drive)
                                                    .stand(m_drive.visit().first(), 30s)
                                                    .follow(0, parked + 1)
                                                    .stand(m_drive.visit().at(parked), 10min));
        const QString afterTheCrash = driveFile(u"after_the_crash"_s,
                                                Drive(m_drive)
                                                    .stand(m_drive.visit().at(parked), 30s)
                                                    .follow(parked, m_drive.visit().size())
                                                    .stand(m_drive.visit().last(), 120s));
        QVERIFY(!untilTheCrash.isEmpty() && !afterTheCrash.isEmpty());

        QString why;
        {
            ScriptedProgram program(m_files.filePath(u"until_the_crash.script"_s));
            QVERIFY2(program.start(
                         run(screenShown + openTheShift
                                 + QStringList{u"await "_s + entryNotice, u"say inside"_s,
                                               // After the pin's confirmation.
                                               u"wait 60"_s, u"hold shift"_s,
                                               u"choose ☕ Почати паузу"_s, u"say break tapped"_s},
                             untilTheCrash),
                         &why),
                     qPrintable(why));
            QVERIFY2(program.awaitSaid(u"inside"_s, 2 * programPatience),
                     qPrintable(said(program, journal())));
            // The entry's row and its pin confirmation are in; the program dies inside.
            QVERIFY2(
                backendShows(program,
                             [this] { return rowsOf(autoIn) == 1 && confirmations().size() == 1; }),
                qPrintable(said(program, journal())));
            QVERIFY2(program.awaitSaid(u"break tapped"_s, programPatience),
                     qPrintable(said(program, journal())));
            program.kill();
        }
        const QStringList beforeTheCrash = journal();

        ScriptedProgram program(m_files.filePath(u"after_the_crash.script"_s));
        QVERIFY2(program.start(
                     run(screenShown
                             + QStringList{u"await 🟢 Зміна"_s,
                                           u"await "_s + deltaMaasvlakte, u"say resumed inside"_s,
                                           u"await "_s + exitNotice, u"say outside"_s}
                             + closeTheShift,
                         afterTheCrash),
                     &why),
                 qPrintable(why));
        QVERIFY2(program.awaitSaid(u"resumed inside"_s, programPatience),
                 qPrintable(said(program, journal())));
        QVERIFY2(program.awaitSaid(u"shift closed"_s, 2 * programPatience),
                 qPrintable(said(program, journal())));
        QVERIFY2(backendShows(program, [this] { return rowsOf(u"SHIFT_REPORT"_s) == 1; }),
                 qPrintable(said(program, journal())));
        program.stop();

        QCOMPARE(journal().mid(0, beforeTheCrash.size()), beforeTheCrash);
        // No trip was started, and the restart makes none up: the exit finishes none.
        QCOMPARE(each(journal()),
                 each({u"SHIFT_START"_s, onRoadStart, onRoadEnd, autoIn, breakStart, onRoadStart,
                       autoOut, onRoadEnd, u"SHIFT_END"_s, u"SHIFT_REPORT"_s}));
        QCOMPARE(milestones(), dayMilestones);
        QCOMPARE(confirmations().join(u", "_s), bothPinsConfirmed.join(u", "_s));
        QCOMPARE(shiftReportGates(), theVisitsGates);
    }
};

QTEST_GUILESS_MAIN(TestDriverDayProgram)
#include "tst_driver_day_program.moc"
