/*
 * Checks the board that shows drivers' progress by filling a backend double with live statuses and
 * planned stops, pushing the board onto a harness window and reading its cards. Two helpers build
 * the statuses and stops, joined by the driver's phone. The data must be set before the push,
 * since the board reads it as it opens; later changes are seen after the window's clock has moved
 * by a refresh interval. Each test gets its own double and window.
 */
#include "planning_backend_double.h"
#include "screens/app/screen_factory.h"
#include "screens/planning/route_progress_board.h"
#include "screens/widgets/route_progress_strip.h"
#include "window_harness.h"

#include <QDialog>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// The plate is made from the last two digits of the phone, so 31600000003 gives AB-03. Phones in
// one test must differ in these digits for the cards to be told apart by plate.
LiveDriverStatus boardDriver(const QString &phone, const QString &name, TripState state)
{
    LiveDriverStatus status;
    status.driverId = phone;
    status.companyId = u"acme"_s;
    status.driverName = name;
    status.rig.truck.plate = u"AB-"_s + phone.right(2);
    status.tripState = state;
    status.lastAction = TripAction::gateOut;
    return status;
}

// Numbers from 1, so a count of 2 gives Place 1 and Place 2 with orders 1 and 2. The phone in
// front of the id keeps the stops of different drivers apart. A count of 0 gives an empty list.
QList<PlannedStop> boardStops(const QString &phone, int count)
{
    QList<PlannedStop> stops;
    for (int i = 1; i <= count; ++i)
        stops.append({.id = phone + QString::number(i),
                      .locationName = u"Place "_s + QString::number(i),
                      .driverPhone = phone,
                      .sortOrder = i});
    return stops;
}

} // namespace

// The route progress board as the planner sees it: the cards around zero, what each says, the
// averages, and the board without drivers or after a failed read.
class TestRouteProgressBoard : public QObject
{
    Q_OBJECT

    std::shared_ptr<PlanningBackendDouble> m_backend;
    std::unique_ptr<WindowHarness> m_window;

    // The company of the session is the one boardDriver sets and the key used for the stops; with
    // another the data would not belong together.
    [[nodiscard]] RouteProgressBoard *pushBoard()
    {
        return m_window->push<RouteProgressBoard>(std::make_unique<RouteProgressBoard>(
            AuthSession(u"31600000052"_s, u"acme"_s, u"Olga"_s, {u"planner"_s}),
            m_window->screens().deskModules().routeProgress));
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_shared<PlanningBackendDouble>();
        m_window = std::make_unique<WindowHarness>(TestRoot{.dataSender = m_backend});
        QVERIFY(m_window->show());
    }

    void cleanup() { m_window.reset(); }

    void cardsStandAroundZero()
    {
        LiveDriverStatus waiting
            = boardDriver(u"31600000001"_s, u"Anna"_s, TripState::awaitingTask);
        // The start of waiting travels as text in addressGps, in UTC. It lies 720 seconds before
        // the window's clock, which the card must show as 12 minutes.
        waiting.addressGps = u"await_since="_s
            + m_window->clock().now().addSecs(-12LL * 60).toUTC().toString(Qt::ISODate);
        // Given in the reverse of the expected order, so the board has to sort: the waiting driver
        // first, then one open stop, then three.
        m_backend->statuses
            = {boardDriver(u"31600000003"_s, u"Cas"_s, TripState::shiftActive),
               boardDriver(u"31600000002"_s, u"Bert"_s, TripState::shiftActive), waiting};
        m_backend->stops[u"acme"_s]
            = boardStops(u"31600000003"_s, 3) + boardStops(u"31600000002"_s, 1);
        RouteProgressBoard *board = pushBoard();

        QStringList names;
        for (const RouteProgressCardView *card : board->cards())
            names.append(card->name());
        QCOMPARE(names, (QStringList{u"Anna"_s, u"Bert"_s, u"Cas"_s}));
        QCOMPARE(board->cards().at(0)->details(), (QStringList{u"AB-01"_s, u"чекає 12 хв"_s}));
        QVERIFY(board->cards().at(0)->strip()->showsWaitingBar());
        QCOMPARE(board->cards().at(1)->strip()->etaBox()->text(), u"~30 хв"_s);
        QCOMPARE(board->cards().at(2)->details(), (QStringList{u"AB-03"_s, u"ще 3 точ."_s}));
        QCOMPARE(board->cards().at(2)->strip()->dots().size(), 3);
        // The expected times fit 30 minutes for the first stop and 50 for each further one: 30 for
        // one stop, 80 for two and 130, shown as 2 h 10, for three.
        QCOMPARE(board->cards().at(2)->strip()->etaBox()->text(), u"~2г 10хв"_s);
        // No trip has been measured, so both averages show a dash and not a zero.
        QCOMPARE(board->averages()->text(), u"Ø термінал: — хв · Ø дорога: — хв"_s);
        QVERIFY(!board->message()->isVisible());
    }

    // Each dot is named under it and by its tooltip; a click on the card opens its detail with
    // every open stop under its whole name.
    void dotsAreNamedAndACardOpensItsDetail()
    {
        m_backend->statuses = {boardDriver(u"31600000003"_s, u"Cas"_s, TripState::shiftActive)};
        QList<PlannedStop> stops = boardStops(u"31600000003"_s, 2);
        stops[0].locationName = u"Delta Container Terminal"_s;
        stops[0].status = u"arrived"_s;
        m_backend->stops[u"acme"_s] = stops;
        RouteProgressBoard *board = pushBoard();
        QCOMPARE(board->cards().size(), 1);
        RouteProgressCardView *card = board->cards().first();
        RouteProgressStrip *strip = card->strip();
        QTRY_VERIFY(strip->isVisible());

        // The name is looked for from 4 pixels below the dot, and the strip must be high enough
        // for at least half a line of text there.
        const QRect dot = strip->dotRects().first();
        const int nameTop = dot.bottom() + 4;
        QVERIFY(strip->height() >= nameTop + strip->fontMetrics().height() / 2);
        const QImage picture = strip->grab().toImage();
        QSet<QRgb> nameColours;
        for (int y = nameTop; y < picture.height(); ++y) {
            for (int x = 0; x < dot.right() + 40; ++x)
                nameColours.insert(picture.pixel(x, y));
        }
        // A bare background would give a single colour, so a second one means that something is
        // drawn under the dot. What it says is checked by the tooltip.
        QVERIFY(nameColours.size() > 1);

        // Sent directly, so the test does not depend on the real mouse pointer or on the delay
        // before a tooltip.
        QHelpEvent hover(QEvent::ToolTip, dot.center(), strip->mapToGlobal(dot.center()));
        QCoreApplication::sendEvent(strip, &hover);
        QTRY_COMPARE(QToolTip::text(), u"Delta Container Terminal"_s);
        QToolTip::hideText();

        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(4, 4));
        QDialog *detail = nullptr;
        // Repeats the search until the dialog exists and is visible, and keeps the pointer for
        // reading its lines.
        QTRY_VERIFY((detail = board->findChild<QDialog *>(u"progressDetail"_s))
                    && detail->isVisible());
        QStringList lines;
        for (const QLabel *line : detail->findChildren<QLabel *>(u"detailLine"_s))
            lines.append(line->text());
        QCOMPARE(
            lines,
            (QStringList{u"AB-03"_s, u"ще 2 точ. · ~1г 20хв"_s,
                         u"1. Delta Container Terminal · 📍 На локації"_s, u"2. Place 2 · Далі"_s}));
    }

    // The double starts without statuses, so nothing has to be set. An empty answer is told apart
    // from a failed one by its text.
    void withoutDriversTheBoardSaysSo()
    {
        RouteProgressBoard *board = pushBoard();
        QVERIFY(board->cards().isEmpty());
        QVERIFY(board->message()->isVisible());
        QCOMPARE(board->message()->text(), u"Немає активних змін"_s);
    }

    // The periodic refresh that fails says so in place of the cards; the next one brings them
    // back.
    void aFailedRefreshShowsItsFailure()
    {
        m_backend->statuses = {boardDriver(u"31600000001"_s, u"Anna"_s, TripState::awaitingTask)};
        RouteProgressBoard *board = pushBoard();
        QCOMPARE(board->cards().size(), 1);
        // Set after the first read, so a card is already there when the refresh fails.
        m_backend->failLiveStatuses = true;
        m_window->clock().advance(RouteProgressBoardModel::refreshInterval);
        QVERIFY(board->message()->isVisible());
        QCOMPARE(board->message()->text(), u"Не вдалося завантажити live-статуси"_s);
        m_backend->failLiveStatuses = false;
        m_window->clock().advance(RouteProgressBoardModel::refreshInterval);
        // The card returns without a new push, so a failure does not stop the refreshing, and the
        // message is taken away again.
        QCOMPARE(board->cards().size(), 1);
        QVERIFY(!board->message()->isVisible());
    }
};

// Also defines main, so this test cannot be linked into one program with another that does.
QTEST_MAIN(TestRouteProgressBoard)
#include "tst_route_progress_board.moc"
