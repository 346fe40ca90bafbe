/*
 * Checks the cleaning of three typed inputs: company ids, phone numbers and vehicle numbers. Each
 * table pairs a typed text with its expected form, and the test of the same name feeds the rows
 * one by one to an InputNormalizer function. The tests share no state, so rows can be added on
 * their own.
 */
#include "core/models/common/input_normalizer.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestInputNormalizer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void companyIds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("id");
        QTest::newRow("trading name, capitals and blanks")
            << u" Brenmoor Logistics "_s << u"brenmoor"_s;
        QTest::newRow("trading name with a dash") << u"brenmoor-logistics"_s << u"brenmoor"_s;
        QTest::newRow("code and another word") << u"BRENMOOR Rotterdam"_s << u"brenmoor"_s;
        QTest::newRow("code in capitals") << u"BRENMOOR"_s << u"brenmoor"_s;
        // The company code counts only as a whole word; a longer word that starts with it is left
        // alone.
        QTest::newRow("code followed by a letter") << u"brenmoorx"_s << u"brenmoorx"_s;
        // A dash does not end the code the way a blank does: the row with Rotterdam shortens to
        // the code, this one keeps its second word.
        QTest::newRow("code with a dash and another word")
            << u"brenmoor-yard"_s << u"brenmoor-yard"_s;
        QTest::newRow("other company") << u"  Delta Cargo "_s << u"delta cargo"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blank") << u"   "_s << QString();
    }
    void companyIds()
    {
        QFETCH(QString, typed);
        QFETCH(QString, id);
        QCOMPARE(InputNormalizer::cleanCompanyId(typed), id);
        // Cleaning an already cleaned id must change nothing, so an id may pass through here
        // repeatedly.
        QCOMPARE(InputNormalizer::cleanCompanyId(id), id);
    }

    void phones_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("digits");
        QTest::newRow("plus, blanks, brackets and dashes")
            << u" +380 (67) 123-45-67 "_s << u"380671234567"_s;
        QTest::newRow("leading 00 stays") << u"0031 6 1234 5678"_s << u"0031612345678"_s;
        QTest::newRow("no digits") << u"n/a"_s << QString();
        // A Unicode digit test would let the Arabic-Indic digits through; here 12 alone remains.
        QTest::newRow("digits of other scripts are not ASCII digits") << u"٣٤٥ 12"_s << u"12"_s;
    }
    void phones()
    {
        QFETCH(QString, typed);
        QFETCH(QString, digits);
        QCOMPARE(InputNormalizer::cleanPhone(typed), digits);
    }

    void vehicleNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number");
        QTest::newRow("plate with separators") << u" ab 12-cd/3. "_s << u"AB12CD3"_s;
        QTest::newRow("cyrillic plate") << u"ав 1234 ні"_s << u"АВ1234НІ"_s;
        QTest::newRow("tab and no-break space") << u"\tk\u00A07-1"_s << u"K71"_s;
        QTest::newRow("other punctuation is kept") << u"ab_12+"_s << u"AB_12+"_s;
        QTest::newRow("separators only") << u" -./ "_s << QString();
    }
    void vehicleNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, number);
        QCOMPARE(InputNormalizer::normalizeVehicleNumber(typed), number);
    }
};

QTEST_GUILESS_MAIN(TestInputNormalizer)
#include "tst_input_normalizer.moc"
