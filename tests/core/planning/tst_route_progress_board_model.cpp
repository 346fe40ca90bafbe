/*
 * Feeds the route progress board from a backend double and checks the order of its rows, the card
 * made from a row, and its behaviour when a read fails. Each test starts from the same seven
 * statuses, of which five are listed, plus stops filed under two companies. The double answers at
 * once, so results can be checked right after start() or a clock advance. Tests change the double
 * between reads to switch failures on and off.
 */
#include "core/l10n/translation.h"
#include "core/planning/route_progress_board_model.h"
#include "core/planning/route_progress_card.h"
#include "planning_backend_double.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDateTime boardNow(QDate(2026, 1, 5), QTime(10, 0));

// The plate takes the last two characters of the phone: 31600000001 gives AB-01. The last action
// is gateOut unless the test replaces it.
LiveDriverStatus onShift(const QString &phone, const QString &name,
                         TripState state = TripState::shiftActive)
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

// Makes stops numbered from 1 to count. Their phone has a leading plus and the driver id in
// onShift() has none, so the board must match the two forms.
QList<PlannedStop> stopsOf(const QString &phone, int count)
{
    QList<PlannedStop> stops;
    for (int i = 1; i <= count; ++i)
        stops.append({.id = phone + u'-' + QString::number(i),
                      .locationName = u"Place "_s + QString::number(i),
                      .driverPhone = u"+"_s + phone,
                      .sortOrder = i});
    return stops;
}

} // namespace

// QTest needs the type as a metatype to carry it in a data column. The macro has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(RouteProgressCard)

// The route progress board over a backend double: who is listed, the order around zero, what
// each card says, and a failed read that keeps the rows.
class TestRouteProgressBoardModel : public QObject
{
    Q_OBJECT

    std::shared_ptr<VirtualClock> m_clock;
    std::unique_ptr<AppRoot> m_root;
    std::optional<Translation::Installation> m_translation;
    std::shared_ptr<PlanningBackendDouble> m_backend;

    // The session links beta, which lets the board find Eva's stop there although her status
    // belongs to acme.
    [[nodiscard]] std::unique_ptr<RouteProgressBoardModel> board() const
    {
        return std::make_unique<RouteProgressBoardModel>(
            AuthSession(u"31600000052"_s, u"acme"_s, u"Olga"_s, {u"planner"_s},
                        {.linkedGroups = {u"beta"_s}}),
            RouteProgressBoardModel::Services{*m_backend, m_root->places(), *m_clock});
    }
    [[nodiscard]] QStringList names(const RouteProgressBoardModel &model) const
    {
        QStringList shown;
        for (const RouteProgressRow &row : model.rows())
            shown.append(row.displayName());
        return shown;
    }

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_shared<VirtualClock>(boardNow);
        m_root = TestRoot{.clock = m_clock}.build();
        m_translation.emplace(m_root->translation());
        m_backend = std::make_shared<PlanningBackendDouble>();
        LiveDriverStatus longWait = onShift(u"31600000001"_s, u"Anna"_s, TripState::awaitingTask);
        longWait.addressGps = u"await_since=2026-01-05T08:35:00Z"_s;
        LiveDriverStatus shortWait = onShift(u"31600000002"_s, u"Bert"_s, TripState::awaitingTask);
        // Written with spaces around the equals sign, unlike the one above; both forms must be
        // understood. This wait is 10 minutes, Anna's is 85.
        shortWait.addressGps = u"await_since = 2026-01-05T09:50:00Z"_s;
        // Fenna also gets a stop below, so the break alone keeps her off the board, not a lack of
        // work.
        LiveDriverStatus onBreak = onShift(u"31600000006"_s, u"Fenna"_s);
        onBreak.lastAction = TripAction::breakStart;
        LiveDriverStatus parked = onShift(u"pc:TRL-1"_s, QString());
        parked.rig.chassis.plate = u"TRL-1"_s;
        // Deliberately unsorted, so that the expected order can come only from the board.
        m_backend->statuses = {onShift(u"31600000004"_s, u"Dirk"_s),
                               shortWait,
                               onShift(u"31600000003"_s, u"Cas"_s),
                               longWait,
                               onShift(u"31600000005"_s, u"Eva"_s),
                               onBreak,
                               parked};
        m_backend->stops[u"acme"_s] = stopsOf(u"31600000004"_s, 3) + stopsOf(u"31600000006"_s, 1);
        // A driver working for the linked company has his stops there.
        m_backend->stops[u"beta"_s] = stopsOf(u"31600000005"_s, 1);
    }

    void cleanup()
    {
        // The translation was made from the root and is dropped before it.
        m_translation.reset();
        m_root.reset();
    }

    // Waiting above zero, the longest first; a driver with an open shift and no stop waits at
    // zero; then the least work first. A driver on a break is not listed, nor a parked chassis.
    void cardsAreOrderedAroundZero()
    {
        const auto model = board();
        model->start();
        QVERIFY(!model->loading());
        QCOMPARE(model->error(), std::nullopt);
        // Anna has waited 85 minutes and Bert 10; Cas has no stops, Eva has one and Dirk three.
        QCOMPARE(names(*model), (QStringList{u"Anna"_s, u"Bert"_s, u"Cas"_s, u"Eva"_s, u"Dirk"_s}));
        // There are no log rows to average, so both figures are dashes, not zeros.
        QCOMPARE(model->averagesLine(), u"Ø термінал: — хв · Ø дорога: — хв"_s);
    }

    void eachCardSaysWhereItsDriverStands_data()
    {
        // The index is a position in the sorted board, not in the list given to the double.
        QTest::addColumn<int>("index");
        QTest::addColumn<RouteProgressCard>("expected");
        // The colour is built opaque from the RGB value and then set to 70 percent opacity, as the
        // card's border must be for the comparison to hold.
        const auto card = [](QString name, QString truck, QRgb border, bool aboveZero) {
            QColor colour(border);
            colour.setAlphaF(0.7F);
            return RouteProgressCard{.name = std::move(name),
                                     .truck = std::move(truck),
                                     .border = colour,
                                     .atOrAboveZero = aboveZero};
        };
        RouteProgressCard anna = card(u"Anna"_s, u"AB-01"_s, 0xFF6D00, true);
        anna.waiting = true;
        anna.waitingLine = u"чекає 85 хв"_s;
        QTest::newRow("waiting since 08:35") << 0 << anna;
        // Cas counts as waiting because he has no stops, but no start of the wait is known, so his
        // waiting line stays empty.
        RouteProgressCard cas = card(u"Cas"_s, u"AB-03"_s, 0xFF6D00, true);
        cas.waiting = true;
        QTest::newRow("no stop, no wait start") << 2 << cas;
        RouteProgressCard dirk = card(u"Dirk"_s, u"AB-04"_s, 0x4A4A4A, false);
        dirk.stopsLeftLine = u"ще 3 точ."_s;
        for (int i = 1; i <= 3; ++i)
            dirk.stops.append({.name = u"Place "_s + QString::number(i)});
        // Without log rows today: 3 × 30 + 2 × 20 minutes.
        dirk.etaText = u"~2г 10хв"_s;
        // The 130 minutes from the sum above are shown as 2 hours and 10 minutes.
        QTest::newRow("three stops") << 4 << dirk;
    }
    void eachCardSaysWhereItsDriverStands()
    {
        QFETCH(int, index);
        QFETCH(RouteProgressCard, expected);
        const auto model = board();
        model->start();
        // The card is given the time explicitly; it equals the board's clock, which this test does
        // not advance.
        QCOMPARE(RouteProgressCard::of(model->rows().at(index), boardNow, m_root->places()),
                 expected);
    }

    void aFailedReadKeepsTheRowsAndTellsIt()
    {
        const auto model = board();
        model->start();
        // Set after a good first read, so there are rows to keep when the periodic refresh fails.
        m_backend->failLiveStatuses = true;
        m_clock->advance(RouteProgressBoardModel::refreshInterval);
        QVERIFY(model->error());
        QCOMPARE(model->rows().size(), 5);

        m_backend->failLiveStatuses = false;
        // One successful read is enough to clear the error, without waiting for the next interval.
        model->refresh();
        QCOMPARE(model->error(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestRouteProgressBoardModel)
#include "tst_route_progress_board_model.moc"
