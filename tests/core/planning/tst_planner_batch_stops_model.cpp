/*
 * Checks the model behind a dialog in which a planner types several stops at once. A model starts
 * with one empty row; each test fills rows by index and then reads what comes out: the drafts to
 * save, the label of the save button, or the span of dates on offer. The drafts and the label
 * follow the same rule, since a row counts only when its trimmed text is not blank. The expected
 * labels are Ukrainian, so a translation is installed once before the tests run.
 */
#include "core/l10n/translation.h"
#include "core/places/gate_loader.h"
#include "core/planning/planner_batch_stops_model.h"
#include "test_root.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The rows of the batch stops dialog: which rows become drafts and in which form, the count and
// word of the save button, the last row that cannot go, and the times.
class TestPlannerBatchStopsModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppRoot> m_root;
    // Declared after m_root so that it is destroyed first: the installation is made from the
    // translation that the root owns.
    std::optional<Translation::Installation> m_translation;

private Q_SLOTS:
    void initTestCase()
    {
        m_root = TestRoot{}.build();
        m_translation.emplace(m_root->translation());
    }

    void theWordFollowsTheCount_data()
    {
        // Ukrainian picks the word by the last digit, except that 11 to 14 take the plural. So 21
        // and 101 go with 1, 22 goes with 2, but 111 and 114 go with 5.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("word");
        QTest::newRow("0") << 0 << u"точок"_s;
        QTest::newRow("1") << 1 << u"точку"_s;
        QTest::newRow("2") << 2 << u"точки"_s;
        QTest::newRow("4") << 4 << u"точки"_s;
        QTest::newRow("5") << 5 << u"точок"_s;
        QTest::newRow("11") << 11 << u"точок"_s;
        QTest::newRow("12") << 12 << u"точок"_s;
        QTest::newRow("21") << 21 << u"точку"_s;
        QTest::newRow("22") << 22 << u"точки"_s;
        QTest::newRow("25") << 25 << u"точок"_s;
        QTest::newRow("101") << 101 << u"точку"_s;
        QTest::newRow("111") << 111 << u"точок"_s;
        QTest::newRow("114") << 114 << u"точок"_s;
    }
    void theWordFollowsTheCount()
    {
        QFETCH(int, count);
        QFETCH(QString, word);
        QCOMPARE(PlannerBatchStopsModel::stopWord(count), word);
    }

    void onlyRowsNamingAPlaceBecomeDraftsInRowOrder()
    {
        PlannerBatchStopsModel model(m_root->places());
        QCOMPARE(model.saveLabel(), u"Зберегти 0 точок"_s);
        // The row is there without addRow, and the blanks around the name are trimmed in the
        // draft.
        model.setText(0, u"  Nippon  "_s);
        QCOMPARE(model.saveLabel(), u"Зберегти 1 точку"_s);
        // These become rows 1 to 5. Row 1 holds blanks alone and gives no draft, so six rows make
        // five drafts.
        for (const QString &text : {u"   "_s, u"Delta"_s, u"Nippon"_s, u"RWG"_s, u"ECT"_s}) {
            model.addRow();
            model.setText(model.rows().size() - 1, text);
        }
        // Row 2 is Delta. With the blank row 1 left out it becomes draft 1, so its type must move
        // along with it.
        model.setType(2, LocationType::fuel);

        const QList<PlannerBatchStopDraft> drafts = model.validDrafts();
        QStringList names;
        for (const PlannerBatchStopDraft &draft : drafts)
            names.append(draft.name);
        // A place typed twice stays twice: the route panel drops the repeat.
        QCOMPARE(names, (QStringList{u"Nippon"_s, u"Delta"_s, u"Nippon"_s, u"RWG"_s, u"ECT"_s}));
        QCOMPARE(drafts.at(1).type, LocationType::fuel);
        QCOMPARE(model.saveLabel(), u"Зберегти 5 точок"_s);
    }

    void theLastRowCannotBeRemoved()
    {
        PlannerBatchStopsModel model(m_root->places());
        QVERIFY(!model.canRemoveRows());
        // With a single row the removal does nothing, so the dialog keeps a row to type in.
        model.removeRow(0);
        QCOMPARE(model.rows().size(), 1);
        model.addRow();
        model.setText(1, u"Delta"_s);
        QVERIFY(model.canRemoveRows());
        model.removeRow(0);
        QCOMPARE(model.rows().size(), 1);
        QCOMPARE(model.rows().first().text, u"Delta"_s);
    }

    void aTimeIsKeptToTheMinuteAndCanBeCleared()
    {
        PlannerBatchStopsModel model(m_root->places());
        model.setText(0, u"Delta"_s);
        // The 33 seconds are dropped: 07:40:33 is kept as 07:40:00.
        model.setTime(0, QDateTime(QDate(2026, 3, 5), QTime(7, 40, 33)));
        QCOMPARE(model.validDrafts().first().scheduledAt,
                 std::optional(QDateTime(QDate(2026, 3, 5), QTime(7, 40))));
        QCOMPARE(PlannerBatchStopsModel::timeText(*model.rows().first().scheduledAt),
                 u"05.03 07:40"_s);
        model.setTime(0, std::nullopt);
        QCOMPARE(model.validDrafts().first().scheduledAt, std::nullopt);
    }

    void timesArePickedFromADayAgoToAYearAhead()
    {
        PlannerBatchStopsModel model(m_root->places());
        const QDateTime now(QDate(2026, 3, 5), QTime(9, 0));
        // The span is in whole days around now: midnight of the day before up to 23:59 a year
        // later. A row without a time starts at now.
        const PlannerBatchStopsModel::PickableDates dates = model.pickableDates(0, now);
        QCOMPARE(dates.first, QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
        QCOMPARE(dates.initial, now);
        QCOMPARE(dates.last, QDateTime(QDate(2027, 3, 5), QTime(23, 59)));
        // Once the row has its own time, the picker opens there instead of at now.
        model.setTime(0, QDateTime(QDate(2026, 3, 6), QTime(7, 0)));
        QCOMPARE(model.pickableDates(0, now).initial, QDateTime(QDate(2026, 3, 6), QTime(7, 0)));
    }
};

QTEST_GUILESS_MAIN(TestPlannerBatchStopsModel)
#include "tst_planner_batch_stops_model.moc"
