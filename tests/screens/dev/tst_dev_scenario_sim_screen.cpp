/*
 * Drives the scenario simulator page inside an app shell and checks its filter, run buttons, pass
 * and fail counter, opening and closing. Before a case, a fresh harness shows the shell and the
 * navigator pushes the page; the helpers then find its widgets by object name, so renaming one
 * breaks them. A run takes two steps: the click makes the page busy, and advancing the harness
 * clock by 0 ms lets the scenarios run. Cases about the busy state stop between the two.
 */
#include "core/auth/auth_session.h"
#include "screen_harness.h"
#include "screens/admin/super_admin_hub_screen.h"
#include "screens/app/app_shell.h"
#include "screens/app/screen_factory.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/dev/dev_scenario_card.h"
#include "screens/dev/dev_scenario_sim_screen.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The order matters: the lists are compared element by element with the cards in the order the
// page holds them. A new scenario needs its id here, and the counts of eight in the cases change
// with it.
const QStringList allIds{u"auto_soft_head"_s,         u"auto_midroad_block"_s,
                         u"auto_stale_pin_lose"_s,    u"auto_later_stop_tight"_s,
                         u"auto_quarantine_radius"_s, u"route_append_end"_s,
                         u"route_missed_heads"_s,     u"names_map_near"_s};

} // namespace

// The simulator page in the window: reached from the super-administrator hub, it filters the
// scenarios by the words typed, runs them and counts the outcomes.
class TestDevScenarioSimScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenHarness> m_harness;
    // Turns null by itself once the page is destroyed, which is how a case can wait for a closed
    // page to be gone.
    QPointer<DevScenarioSimScreen> m_screen;

    [[nodiscard]] ScreenNavigator &navigator() const
    {
        // The cast is unchecked, so this holds only after init() has shown an AppShell in the
        // harness.
        return static_cast<AppShell *>(m_harness->screen())->navigator();
    }
    [[nodiscard]] ScreenFactory &screens() const
    {
        return static_cast<AppShell *>(m_harness->screen())->screens();
    }

    [[nodiscard]] QList<DevScenarioCard *> cards() const
    {
        // Finds hidden cards too; shownIds() is what leaves out those the filter has hidden.
        return m_screen->findChildren<DevScenarioCard *>(u"scenarioCard"_s);
    }
    [[nodiscard]] QStringList shownIds() const
    {
        QStringList ids;
        for (const DevScenarioCard *card : cards()) {
            // Asks for visibility relative to the page, so the answer depends on the filter and
            // not on whether the window itself is on the screen.
            if (card->isVisibleTo(m_screen))
                ids.append(card->property("scenarioId").toString());
        }
        return ids;
    }
    [[nodiscard]] DevScenarioCard *card(const QString &id) const
    {
        for (DevScenarioCard *card : cards()) {
            if (card->property("scenarioId").toString() == id)
                return card;
        }
        // An unknown id gives null, which the callers use unchecked: pass ids from allIds.
        return nullptr;
    }
    [[nodiscard]] QPushButton *runVisible() const
    {
        return m_screen->findChild<QPushButton *>(u"runVisible"_s);
    }
    [[nodiscard]] QLabel *counter() const { return m_screen->findChild<QLabel *>(u"counter"_s); }
    void type(const QString &text) const
    {
        auto *query = m_screen->findChild<QPlainTextEdit *>(u"query"_s);
        // Inserting adds to what is there, so the old words go first; an empty text therefore just
        // removes the filter.
        query->clear();
        // As an input method hands in text (key clicks take Latin-1 only).
        query->insertPlainText(text);
    }
    // Runs what the button offers; the scenarios run once the busy state had its turn.
    void runShown() const
    {
        QTest::mouseClick(runVisible(), Qt::LeftButton);
        m_harness->clock().advance(0ms);
    }

private Q_SLOTS:
    void init()
    {
        m_harness = std::make_unique<ScreenHarness>();
        QVERIFY(m_harness->show(std::make_unique<AppShell>(m_harness->root())));
        ScreenFactory *const factory = &screens();
        navigator().push([factory] { return factory->devScenarios(); });
        m_screen = qobject_cast<DevScenarioSimScreen *>(navigator().top());
        QVERIFY(m_screen);
    }
    void cleanup() { m_harness.reset(); }

    void beforeAnyRunNothingIsCounted()
    {
        QCOMPARE(shownIds(), allIds);
        QVERIFY(!counter()->isVisibleTo(m_screen));
        for (const DevScenarioCard *card : cards())
            QVERIFY(!card->findChild<QLabel *>(u"outcome"_s)->isVisibleTo(m_screen));
        QCOMPARE(runVisible()->text(), u"Запустити 8 сценаріїв"_s);
        QCOMPARE(m_screen->findChild<QLabel *>(u"title"_s)->text(),
                 u"🧪 Dev симуляція"_s);
    }

    void runningAllEightCountsEightPassed()
    {
        // Not runShown(): that would advance the clock and pass the busy state checked next.
        QTest::mouseClick(runVisible(), Qt::LeftButton);
        // While the run is on, neither kind of run button takes a click.
        QVERIFY(!runVisible()->isEnabled());
        QVERIFY(m_screen->findChild<QProgressBar *>(u"runBusy"_s)->isVisibleTo(m_screen));
        for (const DevScenarioCard *card : cards())
            QVERIFY(!card->findChild<QPushButton *>(u"runOne"_s)->isEnabled());
        QVERIFY(!counter()->isVisibleTo(m_screen));

        // No virtual time has to pass: 0 ms is enough for the waiting run to take place.
        m_harness->clock().advance(0ms);
        QCOMPARE(counter()->text(), u"✓8  ✗0"_s);
        QVERIFY(counter()->isVisibleTo(m_screen));
        QVERIFY(runVisible()->isEnabled());
        for (const DevScenarioCard *card : cards()) {
            const QString outcome = card->findChild<QLabel *>(u"outcome"_s)->text();
            QVERIFY2(outcome.startsWith(u"✓ "_s), qPrintable(outcome));
        }
        QCOMPARE(card(u"route_append_end"_s)->findChild<QLabel *>(u"outcome"_s)->text(),
                 u"✓ nextSortOrder=3; дубль C в кінці блокується"_s);
    }

    void oneCardRunsOnlyItsScenario()
    {
        DevScenarioCard *names = card(u"names_map_near"_s);
        names->setExpanded(true);
        QTest::mouseClick(names->findChild<QPushButton *>(u"runOne"_s), Qt::LeftButton);
        // A run started from one card also blocks the common button until it ends.
        QVERIFY(!runVisible()->isEnabled());
        m_harness->clock().advance(0ms);
        // Only scenarios with a result are counted: one passed, and the seven that did not run are
        // in neither number.
        QCOMPARE(counter()->text(), u"✓1  ✗0"_s);
        QCOMPARE(names->findChild<QLabel *>(u"details"_s)->text(),
                 u"· likelySame RWG≈250 м: true\n· likelySame RWG ~80 км: false\n"
                 "· score ELC1 vs ELC3 (близько): 0.0"_s);
        QVERIFY(
            !card(u"auto_soft_head"_s)->findChild<QLabel *>(u"outcome"_s)->isVisibleTo(m_screen));
    }

    void typedWordsPickTheScenarios_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("place in a description")
            << u"Depot"_s << QStringList{u"auto_midroad_block"_s};
        QTest::newRow("Ukrainian words") << u"подібні назви"_s << QStringList{u"names_map_near"_s};
        QTest::newRow("rule number")
            << u"R141"_s << QStringList{u"auto_soft_head"_s, u"auto_quarantine_radius"_s};
        // Words that match nothing leave the full list in place of an empty page, so the button
        // still offers 8.
        QTest::newRow("nothing matches") << u"zzz"_s << allIds;
    }
    void typedWordsPickTheScenarios()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        type(text);
        QCOMPARE(shownIds(), ids);
        // Only the number changes, not the word after it: a single match reads "Запустити 1
        // сценаріїв".
        QCOMPARE(runVisible()->text(), u"Запустити %1 сценаріїв"_s.arg(ids.size()));
    }

    void theSubmitKeyFiltersInsteadOfANewLine()
    {
        auto *query = m_screen->findChild<QPlainTextEdit *>(u"query"_s);
        QTest::keyClicks(query, u"centroids"_s);
        // Sent as a key press, since inserted text would go past the key handling that keeps the
        // new line out.
        QTest::keyClick(query, Qt::Key_Return);
        QCOMPARE(query->toPlainText(), u"centroids"_s);
        QCOMPARE(shownIds(), QStringList{u"names_map_near"_s});
    }

    void aSubsetRunKeepsTheEarlierResults()
    {
        runShown();
        type(u"Depot"_s);
        runShown();
        QCOMPARE(shownIds(), QStringList{u"auto_midroad_block"_s});
        // Eight, not one or nine: the second run replaces the result of its own scenario and
        // leaves the other seven.
        QCOMPARE(counter()->text(), u"✓8  ✗0"_s);
        type(QString());
        for (const DevScenarioCard *card : cards())
            QVERIFY(card->findChild<QLabel *>(u"outcome"_s)->isVisibleTo(m_screen));
    }

    void aScreenClosedDuringARunStoresNothing()
    {
        QTest::mouseClick(runVisible(), Qt::LeftButton);
        navigator().pop();
        // The page is destroyed only once events are processed, so this waits for it before the
        // clock moves on.
        QTRY_VERIFY(!m_screen);
        // The run still waiting from the click would come due here, with its page already gone.
        m_harness->clock().advance(0ms);
        QVERIFY(!qobject_cast<DevScenarioSimScreen *>(navigator().top()));
    }

    void theHubOpensTheSimulatorAndBackCloses()
    {
        // Closes the page init() pushed, so that the one tested below is the one the hub opens.
        navigator().pop();
        ScreenFactory *const factory = &screens();
        navigator().push([factory] {
            return factory->superAdminHub(
                AuthSession(u"31611100001"_s, u"acme"_s, u"Eve"_s, {u"superadmin"_s}));
        });
        QWidget *hub = navigator().top();
        auto *open = hub->findChild<QPushButton *>(u"devSimulation"_s);
        QVERIFY(open);
        QCOMPARE(open->text(), u"DEV СИМУЛЯЦІЯ\n(AUTO / маршрут / корекція без поля)"_s);
        QTest::mouseClick(open, Qt::LeftButton);
        // The helpers read through m_screen, so it has to point at the new page before runShown()
        // and counter().
        m_screen = qobject_cast<DevScenarioSimScreen *>(navigator().top());
        QVERIFY(m_screen);
        runShown();
        QCOMPARE(counter()->text(), u"✓8  ✗0"_s);

        QTest::mouseClick(m_screen->findChild<QToolButton *>(u"back"_s), Qt::LeftButton);
        // The same widget as before, so going back uncovers the hub and does not build another.
        QCOMPARE(navigator().top(), hub);
    }
};

// The include below is needed because a class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_MAIN(TestDevScenarioSimScreen)
#include "tst_dev_scenario_sim_screen.moc"
