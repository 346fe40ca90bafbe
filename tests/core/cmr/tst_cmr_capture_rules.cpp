/*
 * Checks the rules that decide where a box's content came from, which text a dropped item stands
 * for and what a planning text yields. The trackers and notes are built fresh inside each slot, so
 * no slot relies on another having run. Only the temporary folder is shared: the drop tests write
 * real files there and pass their paths as file URLs. Slots with a _data partner run once for each
 * row, and the row states the expected result next to its input.
 */
#include "cmr_test_notes.h"
#include "core/cmr/cmr_dropped_text.h"
#include "core/cmr/cmr_field_state_tracker.h"
#include "core/cmr/cmr_planning_text.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using F = CmrFieldId;
using Src = CmrFieldSource;

// Empties the boxes that the tracker tests need empty. The other fields stay as the shared test
// note has them, so a test must not assume that they are blank.
CmrDocument blankNote()
{
    CmrDocument note = CmrTestNotes::note();
    note.rig.container.number.clear();
    note.rig.seal.number.clear();
    note.marksAndNumbers.clear();
    note.carrierReservations.clear();
    note.sender.clear();
    return note;
}

} // namespace

// The rules under the capture screen: the source of each box, the text a drop stands for, and
// what a planning text yields (full order or not, chips, tare lines).
class TestCmrCaptureRules : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // Gives the path of the new file, or an empty string when it cannot be opened or not all bytes
    // are written. The QFile closes when it goes out of scope, so the content is flushed before
    // the caller uses the path.
    [[nodiscard]] QString fileWith(const QString &name, const QByteArray &content) const
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return path;
    }

private Q_SLOTS:
    void seedingFollowsTheTextOfEachBox()
    {
        CmrFieldStateTracker tracker;
        CmrDocument note = blankNote();
        note.sender = u"Sitra BV"_s;
        tracker.seedFromDocument(note);
        QCOMPARE(tracker.source(F::sender), Src::automatic);
        // blankNote() does not clear the consignee, so the expected source follows from what the
        // shared note holds.
        QCOMPARE(tracker.source(F::consignee),
                 note.consignee.isEmpty() ? Src::empty : Src::automatic);
        // Box 6 without container or seal waits for a photo of the terminal paper.
        QCOMPARE(tracker.source(F::marksAndNumbers), Src::needsOcr);
        // The count covers boxes without text as well; a tracker that seeds one more box needs a
        // new number here.
        QCOMPARE(tracker.sources().size(), 24);
    }

    void marksLeaveTheCarrierBoxAlone()
    {
        CmrFieldStateTracker tracker;
        tracker.seedFromDocument(blankNote());
        // Remembered rather than written as a fixed value: the test is about the marks changing
        // nothing, whatever source seeding gave this box.
        const Src carrier = tracker.source(F::carrier);
        tracker.markAuto(F::carrier);
        tracker.markEdited(F::carrier);
        tracker.markMismatch(F::carrier);
        QCOMPARE(tracker.source(F::carrier), carrier);
    }

    // The refresh runs against a note in which both fields are empty. Edited and mismatch survive
    // that, while automatic falls back to the empty state of its box, which for box 6 is needsOcr.
    void refreshKeepsWhatTheUserSettled_data()
    {
        QTest::addColumn<F>("field");
        QTest::addColumn<Src>("before");
        QTest::addColumn<Src>("after");
        QTest::newRow("edited stays") << F::marksAndNumbers << Src::edited << Src::edited;
        QTest::newRow("mismatch stays") << F::sender << Src::mismatch << Src::mismatch;
        QTest::newRow("auto box emptied") << F::sender << Src::automatic << Src::empty;
        QTest::newRow("auto box 6 emptied")
            << F::marksAndNumbers << Src::automatic << Src::needsOcr;
    }
    void refreshKeepsWhatTheUserSettled()
    {
        QFETCH(F, field);
        QFETCH(Src, before);
        QFETCH(Src, after);
        CmrFieldStateTracker tracker;
        // Brings a fresh tracker into the row's starting state. Whatever is neither edited nor
        // mismatch is marked automatic, so a row with another starting state needs its own branch.
        if (before == Src::edited)
            tracker.markEdited(field);
        else if (before == Src::mismatch)
            tracker.markMismatch(field);
        else
            tracker.markAuto(field);
        tracker.refreshEmptyStates(blankNote());
        QCOMPARE(tracker.source(field), after);
    }

    void aDroppedFileNameStandsForItsText()
    {
        QVERIFY(m_folder.isValid());
        const QString path = fileWith(u"order.txt"_s, "PICKING UP\nECT Delta\n");
        QVERIFY(!path.isEmpty());
        // The whole path is read: none of its first characters is lost.
        QCOMPARE(CmrDroppedText::resolve(u"  file://"_s + path + u" "_s),
                 std::optional(u"PICKING UP\nECT Delta\n"_s));
        // Text that is no file URL stands for itself, trimmed. The content of a file is not
        // trimmed: the line break at its end is kept above.
        QCOMPARE(CmrDroppedText::resolve(u"  ECT Delta "_s), std::optional(u"ECT Delta"_s));
    }

    void aDroppedFileThatIsNoTextIsRefused_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::newRow("missing file") << u"file:///no/such/file.txt"_s;
        QTest::newRow("a folder") << u"file://"_s + m_folder.path();
        // The length is passed because the bytes contain a zero, at which a QByteArray made from a
        // plain literal would stop.
        QTest::newRow("binary") << u"file://"_s
                + fileWith(u"photo.jpg"_s, QByteArray("\xff\xd8\0\x10", 4));
        // One byte over the limit and otherwise plain letters, so only the size can cause the
        // refusal.
        QTest::newRow("too large") << u"file://"_s
                + fileWith(u"big.txt"_s, QByteArray(CmrDroppedText::maxFileBytes + 1, 'a'));
        QTest::newRow("remote") << u"file://server/share/order.txt"_s;
    }
    void aDroppedFileThatIsNoTextIsRefused()
    {
        QFETCH(QString, dropped);
        // A refusal is nullopt, not an empty string and not the URL handed back as if it were
        // typed text.
        QCOMPARE(CmrDroppedText::resolve(dropped), std::nullopt);
    }

    void aFullPlanningTextNeedsLengthAndAMarker_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("full");
        const QString marker = u"container "_s;
        // The marker with its space is 10 characters, so 70 more make 80, still too short, and 71
        // make 81, the first length that counts.
        QTest::newRow("80 characters") << marker + QString(70, u'x') << false;
        QTest::newRow("81 characters, lower-case marker") << marker + QString(71, u'x') << true;
        QTest::newRow("long, no marker") << QString(200, u'x') << false;
        QTest::newRow("long, order heading") << u"TRANSPORTOPDRACHT "_s + QString(90, u'x') << true;
    }
    void aFullPlanningTextNeedsLengthAndAMarker()
    {
        QFETCH(QString, text);
        QFETCH(bool, full);
        QCOMPARE(CmrPlanningText::looksLikeFullPlanning(text), full);
    }

    void chipsAreTheFirstTwelveLinesOfAUsefulLength()
    {
        QStringList lines{u"a"_s, u"ab"_s, QString(81, u'z'), u"  ECT Delta  "_s};
        for (int line = 1; line <= 20; ++line)
            lines << u"line %1"_s.arg(line);
        const QStringList chips = CmrPlanningText::chipsFromPlanning(lines.join(u"\r\n"_s));
        QCOMPARE(chips.size(), CmrPlanningText::maxChips);
        QCOMPARE(chips.first(), u"ECT Delta"_s);
        QCOMPARE(chips.last(), u"line 11"_s);
    }

    void theTareLineIsWrittenIntoTheMarks_data()
    {
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("goods");
        QTest::addColumn<QString>("newMarks");
        QTest::addColumn<QString>("newGoods");
        QTest::newRow("empty marks")
            << QString() << u"Chairs"_s << u"Tare: 2200 kg"_s << u"Chairs"_s;
        // The tare stands in both boxes here, and both are rewritten. In the other rows the goods
        // name no tare and gain none.
        QTest::newRow("replaces a tare")
            << u"Container no: MSKU1234565\nTare: 2250 kg"_s << u"Tare: 2250 kg, chairs"_s
            << u"Container no: MSKU1234565\nTare: 2200 kg"_s << u"Tare: 2200 kg, chairs"_s;
        QTest::newRow("appends") << u"Container no: MSKU1234565"_s << u"Chairs"_s
                                 << u"Container no: MSKU1234565\nTare: 2200 kg"_s << u"Chairs"_s;
        // A tare label without a number is neither completed nor followed by a second tare line.
        QTest::newRow("label without number stays")
            << u"Tare: ?"_s << QString() << u"Tare: ?"_s << QString();
    }
    void theTareLineIsWrittenIntoTheMarks()
    {
        QFETCH(QString, marks);
        QFETCH(QString, goods);
        QFETCH(QString, newMarks);
        QFETCH(QString, newGoods);
        const CmrDocument note
            = CmrTestNotes::note().copyWith({.marksAndNumbers = marks, .goodsDescription = goods});
        const CmrDocument written = CmrPlanningText::upsertTareInMarks(note, u"2200"_s);
        QCOMPARE(written.marksAndNumbers, newMarks);
        QCOMPARE(written.goodsDescription, newGoods);
    }

    void typeAndTareAreFoundInText()
    {
        // The code comes back in upper case, without the word that follows it.
        QCOMPARE(CmrPlanningText::extractTypeHint(u"Container type: 45g1 reefer"_s), u"45G1"_s);
        // The Cyrillic label is understood too, and the digits of the container number on the line
        // before are not taken for the weight.
        QCOMPARE(CmrPlanningText::extractTareKg(u"MSKU1234565\nТара 3800 кг"_s), u"3800"_s);
        // A two-digit weight is not accepted as a tare; the answer is then an empty string.
        QCOMPARE(CmrPlanningText::extractTareKg(u"Tare: 12 kg"_s), QString());
    }
};

QTEST_GUILESS_MAIN(TestCmrCaptureRules)
#include "tst_cmr_capture_rules.moc"
