/*
 * Checks how action records travel between an undo list and a redo list. The cases fill a fresh
 * stack with records numbered C1, C2 and so on, move them, and compare container numbers, so both
 * membership and order are covered. Pushes and pops move single records, while seeding and
 * absorbing work on the redo side directly. Recording takes an explicit time, so the merge window
 * is tested without waiting on a real clock.
 */
#include "core/driver/driver_action_stack.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A record told apart from the others by its container.
DriverActionRecord recordOf(DriverActionKind kind, int number)
{
    return {.kind = kind, .container = {u"C%1"_s.arg(number)}};
}

QStringList containersOf(const QList<DriverActionRecord> &records)
{
    QStringList containers;
    for (const DriverActionRecord &record : records)
        containers.append(record.container.number);
    return containers;
}

// A fixed instant that the window's end and the recorded times are offsets from, so the outcome
// does not depend on when the test runs.
const QDateTime undoneAt(QDate(2026, 3, 2), QTime(9, 0));

} // namespace

// The five-deep undo and redo lists of the driver's actions and the merge window after an undo.
class TestDriverActionStack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSixthActionDropsTheOldestAndAPushEndsRedo()
    {
        DriverActionStack stack;
        // Six pushes onto a list five deep: C1 falls off the front and C2 to C6 stay, oldest
        // first.
        for (int number = 1; number <= 6; ++number)
            stack.push(recordOf(DriverActionKind::gateIn, number));
        QCOMPARE(containersOf(stack.undoList()),
                 QStringList({u"C2"_s, u"C3"_s, u"C4"_s, u"C5"_s, u"C6"_s}));
        QVERIFY(stack.popUndo());
        QVERIFY(stack.canRedo());
        // The pop left C2 to C5 and put C6 on the redo list; C7 makes the depth five again and
        // empties redo.
        stack.push(recordOf(DriverActionKind::gateOut, 7));
        QVERIFY(!stack.canRedo());
        QCOMPARE(stack.undoDepth(), 5);
    }

    // Undoing all five and redoing all five puts both lists back; one more of either moves
    // nothing.
    void fiveUndosAndFiveRedosComeBackToTheStart()
    {
        DriverActionStack stack;
        for (int number = 1; number <= 5; ++number)
            stack.push(recordOf(DriverActionKind::pickupContainer, number));
        // A copy taken before the undos, so that whole records can be compared at the end and not
        // just their numbers.
        const QList<DriverActionRecord> before = stack.undoList();
        QStringList undone;
        for (int step = 0; step < 5; ++step)
            undone.append(stack.popUndo()->container.number);
        QCOMPARE(undone, QStringList({u"C5"_s, u"C4"_s, u"C3"_s, u"C2"_s, u"C1"_s}));
        QCOMPARE(stack.popUndo(), std::nullopt);
        // C1 was undone last, so it is the first to be redone.
        QCOMPARE(stack.peekRedo()->container.number, u"C1"_s);
        for (int step = 0; step < 5; ++step)
            QVERIFY(stack.popRedo());
        QCOMPARE(stack.popRedo(), std::nullopt);
        QCOMPARE(stack.undoList(), before);
        QCOMPARE(stack.redoDepth(), 0);
    }

    void seedRedoKeepsTheUndoListAndItsDepth()
    {
        DriverActionStack stack;
        stack.push(recordOf(DriverActionKind::gateIn, 1));
        // Seven seeds overflow the redo list, which drops C2 and C3. Unlike a push, seeding
        // neither clears redo nor touches C1 on the undo list.
        for (int number = 2; number <= 8; ++number)
            stack.seedRedo(recordOf(DriverActionKind::gateOut, number));
        QCOMPARE(stack.undoDepth(), 1);
        QCOMPARE(containersOf(stack.redoList()),
                 QStringList({u"C4"_s, u"C5"_s, u"C6"_s, u"C7"_s, u"C8"_s}));
    }

    void absorbMovesOnlyARecordOfTheKind()
    {
        DriverActionStack stack;
        stack.push(recordOf(DriverActionKind::gateIn, 1));
        stack.popUndo();
        stack.absorbMatchingRedo(DriverActionKind::gateOut);
        QCOMPARE(stack.redoDepth(), 1);
        // The matching kind moves C1 back to the undo list; it is not discarded.
        stack.absorbMatchingRedo(DriverActionKind::gateIn);
        QCOMPARE(stack.redoDepth(), 0);
        QCOMPARE(containersOf(stack.undoList()), QStringList{u"C1"_s});
    }

    void recordWithinTheWindow_data()
    {
        QTest::addColumn<int>("secondsAfterUndo");
        QTest::addColumn<DriverActionKind>("kind");
        QTest::addColumn<bool>("windowOpen");
        QTest::addColumn<bool>("merged");
        QTest::addColumn<QStringList>("undo");
        QTest::addColumn<int>("redoDepth");
        // Two entries undone (C2 then C1 on the redo list); the engine sees an entry again.
        QTest::newRow("same kind within 15 s")
            << 10 << DriverActionKind::gateIn << true << true << QStringList{u"C1"_s} << 1;
        // The window's end is exclusive: at exactly 15 s the record already counts as a new
        // action.
        QTest::newRow("same kind after 15 s")
            << 15 << DriverActionKind::gateIn << true << false << QStringList{u"C9"_s} << 0;
        QTest::newRow("other kind within 15 s")
            << 5 << DriverActionKind::gateOut << true << false << QStringList{u"C9"_s} << 0;
        QTest::newRow("window closed by a redo")
            << 5 << DriverActionKind::gateIn << false << false << QStringList{u"C9"_s} << 0;
    }
    void recordWithinTheWindow()
    {
        QFETCH(int, secondsAfterUndo);
        QFETCH(DriverActionKind, kind);
        QFETCH(bool, windowOpen);
        QFETCH(bool, merged);
        QFETCH(QStringList, undo);
        QFETCH(int, redoDepth);
        DriverActionStack stack;
        stack.push(recordOf(DriverActionKind::gateIn, 1));
        stack.push(recordOf(DriverActionKind::gateIn, 2));
        stack.popUndo();
        stack.popUndo();
        stack.openMergeWindow(undoneAt.addSecs(15));
        // Closed by a direct call, not by a redo, so both undone records are still on the redo
        // list when the new one arrives.
        if (!windowOpen)
            stack.closeMergeWindow();
        // On a merge C9 itself is not stored: C1 returns from redo to undo and C2 stays, hence a
        // redo depth of 1. Otherwise C9 is pushed and redo is emptied.
        const bool recorded = stack.record(recordOf(kind, 9), undoneAt.addSecs(secondsAfterUndo));
        QCOMPARE(recorded, merged);
        QCOMPARE(containersOf(stack.undoList()), undo);
        QCOMPARE(stack.redoDepth(), redoDepth);
    }
};

QTEST_GUILESS_MAIN(TestDriverActionStack)
#include "tst_driver_action_stack.moc"
