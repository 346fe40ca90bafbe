/*
 * Saves a company's test settings for reports into a preference store and loads them back,
 * comparing the cleaned values, the keys they lie under and the answer of save. Each test makes
 * its own store, so none sees what another left. A plain memory store serves most of them, and one
 * that can start refusing writes midway serves the failure case.
 */
#include "core/reports/report_test_config.h"
#include "memory_preference_store.h"
#include "refusing_preference_store.h"

#include <QTest>

using namespace Qt::StringLiterals;

// A company's test mode of the outside report channels, kept on the device.
class TestReportTestConfig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aCompanyThatNeverSavedOneIsOff()
    {
        // The store is const, so load has to answer with the defaults without writing them.
        const MemoryPreferenceStore store;
        QCOMPARE(ReportTestConfig::load(store, u"brenmoor"_s), ReportTestConfig());
    }

    void savedAsDigitsAndTrimmed_data()
    {
        QTest::addColumn<QString>("savedFor");
        QTest::addColumn<QString>("loadedFor");
        QTest::newRow("same id") << u"brenmoor"_s << u"brenmoor"_s;
        QTest::newRow("capitals and blanks") << u"  BrenMoor "_s << u"brenmoor"_s;
    }
    void savedAsDigitsAndTrimmed()
    {
        QFETCH(QString, savedFor);
        QFETCH(QString, loadedFor);
        MemoryPreferenceStore store;
        // The number keeps its digits only: "+31 (6) 1234-5678" is loaded as 31612345678.
        QVERIFY(ReportTestConfig::save(store, savedFor, true, u"  test@example.nl "_s,
                                       u"+31 (6) 1234-5678"_s));
        const ReportTestConfig expected{
            .enabled = true, .whatsapp = u"31612345678"_s, .email = u"test@example.nl"_s};
        QCOMPARE(ReportTestConfig::load(store, loadedFor), expected);
        // The id is trimmed and lowercased before it enters a key, so both rows end in the same
        // three keys.
        QCOMPARE(store.keys(u"report_test_v1_"_s),
                 (QStringList{u"report_test_v1_brenmoor_em"_s, u"report_test_v1_brenmoor_on"_s,
                              u"report_test_v1_brenmoor_wa"_s}));
        QCOMPARE(ReportTestConfig::load(store, u"rotterlog"_s), ReportTestConfig());
    }

    // Switched off and on again, the number and the address are still there.
    void aDisabledConfigurationKeepsItsRecipients()
    {
        MemoryPreferenceStore store;
        QVERIFY(ReportTestConfig::save(store, u"brenmoor"_s, false, u"test@example.nl"_s,
                                       u"31612345678"_s));
        ReportTestConfig loaded = ReportTestConfig::load(store, u"brenmoor"_s);
        QVERIFY(!loaded.enabled);
        QVERIFY(ReportTestConfig::save(store, u"brenmoor"_s, true, loaded.email, loaded.whatsapp));
        loaded = ReportTestConfig::load(store, u"brenmoor"_s);
        QCOMPARE(loaded, (ReportTestConfig{true, u"31612345678"_s, u"test@example.nl"_s}));
    }

    void aStoreThatTakesNothingSaysSo()
    {
        RefusingPreferenceStore store;
        // This first save must succeed, so that the refused one has older values to leave in
        // place.
        QVERIFY(ReportTestConfig::save(store, u"brenmoor"_s, false, u"a@example.nl"_s, {}));
        store.refuseWrites = true;
        QVERIFY(!ReportTestConfig::save(store, u"brenmoor"_s, true, u"b@example.nl"_s, {}));
        QCOMPARE(ReportTestConfig::load(store, u"brenmoor"_s),
                 (ReportTestConfig{false, QString(), u"a@example.nl"_s}));
    }
};

QTEST_GUILESS_MAIN(TestReportTestConfig)
#include "tst_report_test_config.moc"
