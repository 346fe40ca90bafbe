/*
 * Tests the position sources through their common PositionSource interface: the one that wraps
 * Qt's positioning, fed by a fake Qt source, and the scripted one, fed directly by the test.
 * Streamed fixes and errors are counted with signal spies, while single requests are awaited as
 * tasks. Time comes from a virtual clock that the tests move by hand, so limits of several seconds
 * pass without real waiting. The clock is shared by the tests and not set back between them, so
 * times are given as offsets from its present time.
 */
#include "core/positioning/qt_position_source.h"
#include "plain_task.h"
#include "scripted_position_source.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Accuracy is fixed at 5, so two fixes built from the same arguments compare equal. Leaving out
// the speed gives a fix that does not know its speed, which is different from a speed of 0.
PositionFix fixAt(double latitude, double longitude, const QDateTime &time,
                  double speed = PositionFix::unknownSpeed)
{
    return {.latitude = latitude,
            .longitude = longitude,
            .accuracyMeters = 5,
            .speedMps = speed,
            .time = time};
}

// A Qt source whose positions and errors the test emits.
class FakeQtSource final : public QGeoPositionInfoSource
{
public:
    explicit FakeQtSource(PositioningMethods methods)
        : QGeoPositionInfoSource(nullptr)
        , m_methods(methods)
    {
    }

    void emitPosition(const QGeoPositionInfo &info) { Q_EMIT positionUpdated(info); }
    void emitError(Error error)
    {
        // Stored before the signal goes out, so a slot that calls error() while handling it reads
        // the same error as the one it was passed.
        m_error = error;
        Q_EMIT errorOccurred(error);
    }

    QGeoPositionInfo lastKnownPosition(bool) const override { return m_lastKnown; }
    PositioningMethods supportedPositioningMethods() const override { return m_methods; }
    int minimumUpdateInterval() const override { return 1000; }
    Error error() const override { return m_error; }
    // Starting and stopping only flip a flag. emitPosition() does not look at it, which lets a
    // test deliver positions while the stream is stopped.
    void startUpdates() override { running = true; }
    void stopUpdates() override { running = false; }
    // Only the timeout is noted and no timer runs, so a request stays open until the test emits a
    // position or an error.
    void requestUpdate(int timeout) override { requestTimeouts << timeout; }

    QGeoPositionInfo m_lastKnown;
    bool running = false;
    QList<int> requestTimeouts;

private:
    PositioningMethods m_methods;
    Error m_error = NoError;
};

QGeoPositionInfo qtPosition(double latitude, double longitude, const QDateTime &time)
{
    // Carries no attributes: speed and accuracy count as absent until a test adds them with
    // setAttribute().
    return QGeoPositionInfo(QGeoCoordinate(latitude, longitude), time);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, on one object. That keeps the
// plugin test first and carries the state of m_clock from one test to the next.
class TestPositionSource : public QObject
{
    Q_OBJECT

private:
    VirtualClock m_clock;

    // Reads the clock at each call, so the same offset names a later time once the clock has
    // moved. Times that are to be compared must be taken without an advance between them.
    [[nodiscard]] QDateTime at(std::chrono::milliseconds offset) const
    {
        return m_clock.now().addMSecs(offset.count());
    }

private Q_SLOTS:
    // Runs before anything in this program asks Qt for a position source: Qt remembers the
    // plugins it found the first time.
    void defaultSourceWithoutPositioningPluginsIsUnavailable()
    {
        // An empty directory as the only library path leaves Qt no plugin to find.
        const QTemporaryDir noPlugins;
        const QStringList pluginPaths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({noPlugins.path()});
        const std::unique_ptr<QtPositionSource> source = QtPositionSource::createDefault(m_clock);
        // Put back before the first check, because a failing QVERIFY leaves the function at once
        // and the tests after it would keep the empty path.
        QCoreApplication::setLibraryPaths(pluginPaths);

        QVERIFY(!source->isAvailable());
        // The spy has to exist before the start, since the error is raised inside startUpdates().
        QSignalSpy errors(source.get(), &PositionSource::errorOccurred);
        QVERIFY(!source->startUpdates());
        QVERIFY(!source->isUpdating());
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().value<PositionSource::Error>(),
                 PositionSource::Error::Unavailable);
        QCOMPARE(source->error(), PositionSource::Error::Unavailable);
        // Permission and availability are separate answers: permission is held even though there
        // is nothing to ask for positions.
        QCOMPARE(source->permission(), PositionSource::Permission::Always);
        QVERIFY(!source->lastKnownPosition());

        // Answered at once, without waiting out the limit.
        auto request = plainTask(source->currentPosition(4s));
        QVERIFY(request.isReady());
        QVERIFY(!QCoro::waitFor(request));
    }

    void qtSourceThatCannotReachItsServiceIsUnavailable()
    {
        // Unlike in the test above there is a Qt source here, but it reports no positioning
        // methods, and that alone makes it unavailable.
        auto fake = std::make_unique<FakeQtSource>(QGeoPositionInfoSource::NoPositioningMethods);
        // Taken before the move: afterwards fake is empty, and this pointer is the test's only way
        // to the object held by the position source.
        FakeQtSource *qtSource = fake.get();
        QtPositionSource source(m_clock, std::move(fake));
        QVERIFY(!source.isAvailable());
        QVERIFY(!source.startUpdates());
        // The refusal comes before the Qt source is touched, so it has not been started.
        QVERIFY(!qtSource->running);
        QCOMPARE(source.error(), PositionSource::Error::Unavailable);
    }

    void qtSourceStreamsConvertedFixes()
    {
        auto fake = std::make_unique<FakeQtSource>(QGeoPositionInfoSource::AllPositioningMethods);
        FakeQtSource *qtSource = fake.get();
        QtPositionSource source(m_clock, std::move(fake));
        QSignalSpy fixes(&source, &PositionSource::positionUpdated);

        QVERIFY(source.isAvailable());
        // Arrives before startUpdates(), so it must not appear in the stream.
        qtSource->emitPosition(qtPosition(51.9, 4.0, at(0s)));
        QCOMPARE(fixes.size(), 0);

        QVERIFY(source.startUpdates());
        QVERIFY(qtSource->running);
        QGeoPositionInfo moving = qtPosition(51.95630, 4.05930, at(1s));
        moving.setAttribute(QGeoPositionInfo::GroundSpeed, 12.5);
        moving.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 6);
        qtSource->emitPosition(moving);
        // Has no speed of its own. It must come out as unknownSpeed and not inherit the 12.5 of
        // the position before it.
        qtSource->emitPosition(qtPosition(51.95631, 4.05931, at(2s)));
        source.stopUpdates();
        QVERIFY(!qtSource->running);
        qtSource->emitPosition(qtPosition(51.95632, 4.05932, at(3s)));

        // Four positions were emitted, but those at 0 s and 3 s fall outside the started period,
        // which leaves the ones at 1 s and 2 s.
        QCOMPARE(fixes.size(), 2);
        const PositionFix first = fixes[0].first().value<PositionFix>();
        QCOMPARE(first,
                 (PositionFix{.latitude = 51.95630,
                              .longitude = 4.05930,
                              .accuracyMeters = 6,
                              .speedMps = 12.5,
                              .time = at(1s)}));
        QCOMPARE(fixes[1].first().value<PositionFix>().speedMps, PositionFix::unknownSpeed);
        // Fixes outside the stream still keep the last known position current.
        QCOMPARE(source.lastKnownPosition()->time, at(3s));
    }

    void qtPositionConversion_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("accuracy");
        QTest::addColumn<double>("expectedSpeed");
        QTest::addColumn<double>("expectedAccuracy");
        // NaN marks an attribute that the test does not set at all, as opposed to one set to 0.
        const double absent = qQNaN();
        QTest::newRow("both given") << 3.2 << 8.0 << 3.2 << 8.0;
        // Zero is a known speed: it stays 0.0 and hasSpeed() is true.
        QTest::newRow("standing still") << 0.0 << 4.0 << 0.0 << 4.0;
        // Absent values become fixed ones: -1.0 for the speed and 0.0 for the accuracy.
        QTest::newRow("no speed, no accuracy") << absent << absent << -1.0 << 0.0;
        // Any negative speed counts as unknown, so -2.0 is turned into -1.0 and not passed on.
        QTest::newRow("negative speed") << -2.0 << 4.0 << -1.0 << 4.0;
    }

    void qtPositionConversion()
    {
        QFETCH(double, speed);
        QFETCH(double, accuracy);
        QFETCH(double, expectedSpeed);
        QFETCH(double, expectedAccuracy);
        QGeoPositionInfo info = qtPosition(51.9, 4.1, at(0s));
        if (!qIsNaN(speed))
            info.setAttribute(QGeoPositionInfo::GroundSpeed, speed);
        if (!qIsNaN(accuracy))
            info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, accuracy);
        const std::optional<PositionFix> fix = QtPositionSource::fixFrom(info);
        QVERIFY(fix);
        QCOMPARE(fix->speedMps, expectedSpeed);
        QCOMPARE(fix->accuracyMeters, expectedAccuracy);
        // Follows from the expected speed: 0.0 and 3.2 count as known, -1.0 does not.
        QCOMPARE(fix->hasSpeed(), expectedSpeed >= 0);
    }

    void qtPositionWithoutCoordinateIsNoFix()
    {
        QVERIFY(!QtPositionSource::fixFrom(QGeoPositionInfo()));
        // A valid time is not enough; without a valid coordinate there is no fix.
        QVERIFY(!QtPositionSource::fixFrom(QGeoPositionInfo(QGeoCoordinate(), at(0s))));
    }

    void qtRequestEndsWithFixOrServiceError()
    {
        auto fake = std::make_unique<FakeQtSource>(QGeoPositionInfoSource::AllPositioningMethods);
        FakeQtSource *qtSource = fake.get();
        // Set before the source wraps the fake, so the check below holds whether the source reads
        // it on construction or on demand.
        fake->m_lastKnown = qtPosition(51.5, 4.5, at(-60s));
        QtPositionSource source(m_clock, std::move(fake));
        QSignalSpy errors(&source, &PositionSource::errorOccurred);

        QCOMPARE(source.lastKnownPosition()->latitude, 51.5);

        auto answered = source.currentPosition(4s);
        // The task runs up to its first wait as soon as it is called, so the request has already
        // reached Qt here, with 4 s turned into 4000 milliseconds.
        QCOMPARE(qtSource->requestTimeouts, QList<int>{4000});
        qtSource->emitPosition(qtPosition(51.6, 4.6, at(0s)));
        QCOMPARE(QCoro::waitFor(answered)->latitude, 51.6);
        // The answer to a request also replaces the last known position, which was 51.5 until now.
        QCOMPARE(source.lastKnownPosition()->latitude, 51.6);

        // The service giving up on a request ends it early, but is no fault of the stream.
        auto gaveUp = source.currentPosition(4s);
        qtSource->emitError(QGeoPositionInfoSource::UpdateTimeoutError);
        QVERIFY(!QCoro::waitFor(gaveUp));
        QCOMPARE(errors.size(), 0);

        auto refused = source.currentPosition(4s);
        // Ends the request as the timeout did, but this one is also reported through
        // errorOccurred, as AccessDenied.
        qtSource->emitError(QGeoPositionInfoSource::AccessError);
        QVERIFY(!QCoro::waitFor(refused));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().value<PositionSource::Error>(),
                 PositionSource::Error::AccessDenied);
    }

    void qtServiceClosingEndsTheStream()
    {
        auto fake = std::make_unique<FakeQtSource>(QGeoPositionInfoSource::AllPositioningMethods);
        FakeQtSource *qtSource = fake.get();
        QtPositionSource source(m_clock, std::move(fake));
        QSignalSpy errors(&source, &PositionSource::errorOccurred);
        QVERIFY(source.startUpdates());
        qtSource->emitError(QGeoPositionInfoSource::ClosedError);
        // Nobody called stopUpdates(): the closed service alone ends the stream.
        QVERIFY(!source.isUpdating());
        QCOMPARE(source.error(), PositionSource::Error::Closed);
        QCOMPARE(errors.size(), 1);
        // It can be started again, once the service is back.
        QVERIFY(source.startUpdates());
        QVERIFY(qtSource->running);
    }

    void streamCarriesFixesOnlyWhileUpdating()
    {
        ScriptedPositionSource source(m_clock);
        QSignalSpy fixes(&source, &PositionSource::positionUpdated);
        source.pushFix(fixAt(51.0, 4.0, at(0s)));
        QVERIFY(source.startUpdates());
        // Starting twice succeeds and must not double the stream: the two fixes pushed next still
        // give two signals, not four.
        QVERIFY(source.startUpdates());
        source.pushFix(fixAt(51.1, 4.1, at(1s), 3.0));
        source.pushFix(fixAt(51.2, 4.2, at(2s)));
        source.stopUpdates();
        source.pushFix(fixAt(51.3, 4.3, at(3s)));

        QCOMPARE(fixes.size(), 2);
        QCOMPARE(fixes[0].first().value<PositionFix>(), fixAt(51.1, 4.1, at(1s), 3.0));
        QCOMPARE(fixes[1].first().value<PositionFix>(), fixAt(51.2, 4.2, at(2s)));
        // The fix pushed after the stop is missing from the stream but is still remembered.
        QCOMPARE(source.lastKnownPosition(), fixAt(51.3, 4.3, at(3s)));
    }

    void currentPositionWithinItsLimit_data()
    {
        // Two kinds of failure are told apart: no Answer at all means the source stays silent,
        // while an Answer without a fix means it reports failure after the given delay.
        QTest::addColumn<std::optional<ScriptedPositionSource::Answer>>("answer");
        // The earlier of the answer's delay and the 4 s limit: 3999 ms ends at 3999, 4001 ms ends
        // at 4000.
        QTest::addColumn<std::chrono::milliseconds>("endsAfter");
        QTest::addColumn<bool>("getsFix");
        const PositionFix fix = {
            .latitude = 51.95, .longitude = 4.06, .accuracyMeters = 7, .speedMps = 0, .time = {}};
        using Answer = ScriptedPositionSource::Answer;
        QTest::newRow("answered at once") << std::optional(Answer{fix, 0ms}) << 0ms << true;
        QTest::newRow("answered before the limit")
            << std::optional(Answer{fix, 3999ms}) << 3999ms << true;
        QTest::newRow("answered too late") << std::optional(Answer{fix, 4001ms}) << 4000ms << false;
        QTest::newRow("failed at once") << std::optional(Answer{std::nullopt, 0ms}) << 0ms << false;
        QTest::newRow("failed after a while")
            << std::optional(Answer{std::nullopt, 1500ms}) << 1500ms << false;
        QTest::newRow("never answered") << std::optional<Answer>() << 4000ms << false;
    }

    void currentPositionWithinItsLimit()
    {
        QFETCH(std::optional<ScriptedPositionSource::Answer>, answer);
        QFETCH(std::chrono::milliseconds, endsAfter);
        QFETCH(bool, getsFix);
        ScriptedPositionSource source(m_clock);
        if (answer)
            source.enqueueAnswer(*answer);

        auto request = plainTask(source.currentPosition(4s));
        QCOMPARE(source.currentPositionRequestCount(), 1);
        // Steps to one millisecond before the expected end and then over it, which pins the moment
        // exactly: for 3999 ms the request is still open at 3998 and ready at 3999. With 0 ms
        // there is no earlier moment to check.
        if (endsAfter > 0ms) {
            m_clock.advance(endsAfter - 1ms);
            QVERIFY(!request.isReady());
        }
        m_clock.advance(1ms);
        QVERIFY(request.isReady());
        const std::optional<PositionFix> result = QCoro::waitFor(request);
        QCOMPARE(result.has_value(), getsFix);
        if (getsFix)
            QCOMPARE(result->accuracyMeters, 7.0);
        // Lets whatever is still scheduled run after the request has ended, such as the answer due
        // at 4001 ms when the limit struck at 4000.
        m_clock.advance(5s);
    }

    void timedOutRequestLeavesLastKnownPosition()
    {
        ScriptedPositionSource source(m_clock);
        QVERIFY(source.startUpdates());
        const PositionFix streamed = fixAt(51.95, 4.06, at(0s), 0.4);
        source.pushFix(streamed);

        auto request = plainTask(source.currentPosition(4s));
        m_clock.advance(4s);
        QVERIFY(!QCoro::waitFor(request));
        // Running into the limit yields no fix, yet the one streamed earlier must not be cleared.
        QCOMPARE(source.lastKnownPosition(), streamed);
    }

    void waitingRequestsShareTheNextFix()
    {
        ScriptedPositionSource source(m_clock);
        QSignalSpy fixes(&source, &PositionSource::positionUpdated);
        auto shortWait = source.currentPosition(2s);
        auto longWait = source.currentPosition(10s);
        m_clock.advance(1s);
        // The clock has moved by 1 s, so this is the present time, with both requests still inside
        // their limits of 2 s and 10 s.
        const PositionFix next = fixAt(51.9, 4.1, at(0s));
        source.pushFix(next);
        // No time passes here, so neither request can have ended through its limit.
        m_clock.advance(0ms);
        QCOMPARE(QCoro::waitFor(shortWait), next);
        QCOMPARE(QCoro::waitFor(longWait), next);
        // Not streaming: the answer goes to the requests only.
        QCOMPARE(fixes.size(), 0);
    }

    void sourceGoneWhileRequestWaits()
    {
        auto source = std::make_unique<ScriptedPositionSource>(m_clock);
        auto request = plainTask(source->currentPosition(4s));
        source.reset();
        // The virtual clock stands still, so only the destruction of the source can end the
        // request. QTRY_VERIFY keeps the event loop turning until it does.
        QTRY_VERIFY(request.isReady());
        QVERIFY(!QCoro::waitFor(request));
        // Passes the request's 4 s limit with the source already destroyed: a timer left over from
        // it must not reach for the source.
        m_clock.advance(5s);
    }

    void sourceWithoutServiceRefusesAtOnce()
    {
        ScriptedPositionSource source(m_clock);
        source.setAvailable(false);
        QSignalSpy errors(&source, &PositionSource::errorOccurred);
        QVERIFY(!source.startUpdates());
        QCOMPARE(errors.size(), 1);
        auto request = plainTask(source.currentPosition(4s));
        // The clock has not moved since the request, so the refusal did not wait for the limit.
        QVERIFY(request.isReady());
        QVERIFY(!QCoro::waitFor(request));
    }

    void permissionAsTheUserGrantsIt_data()
    {
        using P = PositionSource::Permission;
        // The expected result is the lower of wanted and grantLimit, but never less than held,
        // ordered Denied, WhileInUse, Always. Wanting Always with a limit of WhileInUse gives
        // WhileInUse; holding Always with a limit of Denied stays at Always.
        QTest::addColumn<P>("held");
        QTest::addColumn<P>("grantLimit");
        QTest::addColumn<P>("wanted");
        QTest::addColumn<P>("expected");
        QTest::newRow("denied user") << P::Denied << P::Denied << P::WhileInUse << P::Denied;
        QTest::newRow("grants while in use")
            << P::Denied << P::Always << P::WhileInUse << P::WhileInUse;
        QTest::newRow("refuses the background")
            << P::WhileInUse << P::WhileInUse << P::Always << P::WhileInUse;
        QTest::newRow("grants the background")
            << P::WhileInUse << P::Always << P::Always << P::Always;
        QTest::newRow("never takes back") << P::Always << P::Denied << P::WhileInUse << P::Always;
    }

    void permissionAsTheUserGrantsIt()
    {
        using P = PositionSource::Permission;
        QFETCH(P, held);
        QFETCH(P, grantLimit);
        QFETCH(P, wanted);
        QFETCH(P, expected);
        ScriptedPositionSource source(m_clock);
        source.setPermission(held);
        source.setGrantLimit(grantLimit);
        QCOMPARE(QCoro::waitFor(source.requestPermission(wanted)), expected);
        QCOMPARE(source.permission(), expected);
        // The request is recorded once, with what was wanted, even when it changes nothing.
        QCOMPARE(source.permissionRequests(), QList<P>{wanted});
    }

    void desktopPermissionIsAlways()
    {
        auto fake = std::make_unique<FakeQtSource>(QGeoPositionInfoSource::AllPositioningMethods);
        QtPositionSource source(m_clock, std::move(fake));
        QCOMPARE(source.permission(), PositionSource::Permission::Always);
        // Asking changes nothing, as the permission is already held before the request.
        QCOMPARE(QCoro::waitFor(source.requestPermission(PositionSource::Permission::Always)),
                 PositionSource::Permission::Always);
    }
};

QTEST_GUILESS_MAIN(TestPositionSource)
#include "tst_position_source.moc"
