/*
 * Pins down how raw recognised planning text is rewritten before parsing: misread letters inside
 * marker words are repaired, marker phrases found within a line are moved to a new one, groups of
 * a container number are joined, and runs of line breaks are capped at two. A table feeds a text
 * and its expected form to one comparison, and a separate test feeds the output back in to show
 * where repeated normalising settles. The comparison is exact, so blanks before a break count.
 */
#include "core/recognition/cmr_ocr_service.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPlanningNormalizer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Markers are moved to a line of their own; the blanks before them stay at the end of
    // the line above, which the parser trims.
    void normalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only line breaks") << u"\n\r\n\r"_s << QString();
        QTest::newRow("misread marker") << u"Pick1ng up"_s << u"PICKING UP"_s;
        QTest::newRow("upper-cased marker word") << u"Zegelnr: 123"_s << u"ZEGELNR: 123"_s;
        QTest::newRow("lower-case l and upper-case L misread for I")
            << u"contaLnernummer"_s << u"CONTAINERNUMMER"_s;
        QTest::newRow("container in three groups") << u"MSKU 123 4567"_s << u"MSKU1234567"_s;
        QTest::newRow("container in two groups") << u"MSKU 1234567"_s << u"MSKU1234567"_s;
        QTest::newRow("container split over lines") << u"MSKU\n1234567"_s << u"MSKU1234567"_s;
        QTest::newRow("no-break space in a container number")
            << u"MSKU\u00A0123\u00A04567"_s << u"MSKU1234567"_s;
        QTest::newRow("numbered unloading") << u"2 unloading"_s << u"2 UNLOADING"_s;
        // The number stays behind on the old line here, whereas "2 unloading" in the row above
        // keeps its number beside the marker.
        QTest::newRow("numbered loading place")
            << u"10 loading place X"_s << u"10 \nLOADING PLACE X"_s;
        QTest::newRow("marker inside a line")
            << u"Terminal X Picking up"_s << u"Terminal X \nPICKING UP"_s;
        // A marker that already opens a later line needs no break and is left as written; the same
        // words in the middle of a line, one row up, come out upper-cased.
        QTest::newRow("marker at the start of a later line keeps its case")
            << u"Terminal X\nPicking up"_s << u"Terminal X\nPicking up"_s;
        QTest::newRow("number kept with its marker") << u"20 UNLOADING"_s << u"20 UNLOADING"_s;
        QTest::newRow("numbered-rule marker keeps its case")
            << u"xyz Laden abc"_s << u"xyz \nLaden abc"_s;
        QTest::newRow("marker inside a word") << u"BELADEN"_s << u"BELADEN"_s;
        QTest::newRow("longer phrase first") << u"Pick up full"_s << u"PICK UP FULL"_s;
        QTest::newRow("payment phrase") << u"Freight: Non-franco"_s << u"Freight: \nNON-FRANCO"_s;
        QTest::newRow("reference phrase") << u"Order referentie: 77"_s << u"ORDER REFERENTIE: 77"_s;
        QTest::newRow("Dutch payment phrase stays") << u"niet franco"_s << u"niet franco"_s;
        QTest::newRow("fields run together") << u"Lossen bij: Euromax Datum/uur: 12-03 08:00"_s
                                             << u"LOSSEN BIJ: Euromax \nDATUM/UUR: 12-03 08:00"_s;
        QTest::newRow("stand-alone SARA")
            << u"Terminal SARA 2, SARAH"_s << u"Terminal \nSARA 2, SARAH"_s;
        QTest::newRow("trailing blank of TAR")
            << u"STAR TAR 12345 TAR CODE 99999"_s << u"STAR \nTAR 12345 \nTAR CODE 99999"_s;
        // Carriage returns count as line breaks: four LF and three CR both shrink to two LF, which
        // leaves one blank line.
        QTest::newRow("many blank lines") << u"A\n\n\n\nB\r\r\rC"_s << u"A\n\nB\n\nC"_s;
    }
    void normalize()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(CmrOcrService::normalizeOcrText(text), normalized);
    }

    void normalizingTwiceOnlyAddsBlankLines()
    {
        const QString once
            = CmrOcrService::normalizeOcrText(u"Depot 2 unloading Rotterdam, zone SARA 3"_s);
        QCOMPARE(once, u"Depot \n2 UNLOADING Rotterdam, zone \nSARA 3"_s);
        const QString twice = CmrOcrService::normalizeOcrText(once);
        // The second pass puts another break before "2 UNLOADING" and "SARA 3" although they
        // already open a line. The third changes nothing, because a run of breaks is capped at
        // two.
        QCOMPARE(twice, u"Depot \n\n2 UNLOADING Rotterdam, zone \n\nSARA 3"_s);
        QCOMPARE(CmrOcrService::normalizeOcrText(twice), twice);
    }
};

QTEST_GUILESS_MAIN(TestPlanningNormalizer)
#include "tst_planning_normalizer.moc"
