/*
 * Checks how CompanySettingsStore changes a company profile without losing what others saved. A
 * save takes an edit function, reads the profile again from the backend, applies the edit to that
 * copy and writes the result. The in-memory backend can be told to fail reads or saves and records
 * each profile it was given. The tests cover the three outcomes: saved, notRead when the read
 * before the save fails, and notSaved when the backend refuses. Calling load() first is not
 * required.
 */
#include "core/company_settings/company_settings_store.h"
#include "memory_company_profiles.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fills many fields so that comparing whole profiles reveals any that a save drops or resets. The
// owner's email is left out, because that is the field the edit sets.
CompanyProfile storedProfile()
{
    CompanyProfile profile;
    profile.companyId = u"acme"_s;
    profile.legalName = u"Acme Haulage B.V."_s;
    profile.address = u"Havenweg 1"_s;
    profile.preferredMessenger = u"telegram"_s;
    profile.ownerWhatsApp = u"31611111111"_s;
    profile.plannerEmail = u"plan@acme.test"_s;
    profile.reportGate = false;
    profile.reportRulesJson = u"{\"v\":3,\"rules\":[]}"_s;
    profile.reportDelivery = ReportDeliveryMode::mirror;
    profile.chatConfigJson = u"{\"enabled\":false}"_s;
    return profile;
}

// The edit handed to save(): it receives a profile by value and returns the changed copy, touching
// one field only.
CompanyProfile withOwnerEmail(CompanyProfile profile)
{
    profile.ownerEmail = u"owner@acme.test"_s;
    return profile;
}

} // namespace

class TestCompanySettingsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editChangesOnlyItsFieldsOfTheFreshProfile()
    {
        MemoryCompanyProfiles backend;
        backend.stored = storedProfile();
        // The id is trimmed and lowercased, so " Acme " addresses the company stored as "acme".
        CompanySettingsStore store(backend, u" Acme "_s);
        QVERIFY(QCoro::waitFor(store.load()));
        // Another panel saved the messenger in the meantime: the save keeps it.
        backend.stored->preferredMessenger = u"signal"_s;

        const auto outcome = QCoro::waitFor(store.save(withOwnerEmail));

        QCOMPARE(outcome, CompanySettingsStore::SaveOutcome::saved);
        CompanyProfile expected = storedProfile();
        expected.preferredMessenger = u"signal"_s;
        expected.ownerEmail = u"owner@acme.test"_s;
        // Exactly one write, holding both the other panel's "signal" and the new email. A save
        // based on the profile loaded earlier would have written "telegram" back.
        QCOMPARE(backend.saves, QList{expected});
        // After a successful save the store shows what was written, including the change made
        // elsewhere.
        QCOMPARE(store.profile(), expected);
    }

    // A failed read stands in with the default profile in some senders; the store must never
    // write it over the stored settings.
    void failedReadBlocksTheSave_data()
    {
        // Both rows fail the read made by save(). They differ in whether a good profile had been
        // loaded before, which must not help.
        QTest::addColumn<bool>("initialReadFails");
        QTest::addColumn<bool>("saveReadFails");
        QTest::newRow("the load failed, the save's read too") << true << true;
        QTest::newRow("the load worked, the save's read failed") << false << true;
    }
    void failedReadBlocksTheSave()
    {
        QFETCH(bool, initialReadFails);
        QFETCH(bool, saveReadFails);
        MemoryCompanyProfiles backend;
        backend.stored = storedProfile();
        backend.readFails = initialReadFails;
        CompanySettingsStore store(backend, u"acme"_s);
        QCOMPARE(QCoro::waitFor(store.load()), !initialReadFails);
        backend.readFails = saveReadFails;

        const auto outcome = QCoro::waitFor(store.save(withOwnerEmail));

        QCOMPARE(outcome, CompanySettingsStore::SaveOutcome::notRead);
        QVERIFY(backend.saves.isEmpty());
        // In the second row the load had succeeded, so the failed read during the save also takes
        // the loaded state back.
        QVERIFY(!store.isLoaded());
        QCOMPARE(backend.stored, std::optional(storedProfile()));
        QVERIFY(!CompanySettingsStore::notReadNotice().isEmpty());
    }

    // A failed load does not lock the store, since save() reads for itself. The legal name in the
    // written profile shows that it came from the backend and not from defaults.
    void readThatRecoversAllowsTheSave()
    {
        MemoryCompanyProfiles backend;
        backend.stored = storedProfile();
        backend.readFails = true;
        CompanySettingsStore store(backend, u"acme"_s);
        QVERIFY(!QCoro::waitFor(store.load()));
        backend.readFails = false;

        QCOMPARE(QCoro::waitFor(store.save(withOwnerEmail)),
                 CompanySettingsStore::SaveOutcome::saved);
        QCOMPARE(backend.saves.size(), 1);
        QCOMPARE(backend.saves.first().legalName, u"Acme Haulage B.V."_s);
    }

    // A company with no stored profile is not a failed read: load() succeeds and the save goes
    // through, starting from a default profile with the normalised id "new-co".
    void companyWithoutAProfileSavesDefaultsWithAnEmptyLegalName()
    {
        MemoryCompanyProfiles backend;
        CompanySettingsStore store(backend, u"New-Co"_s);
        QVERIFY(QCoro::waitFor(store.load()));
        QVERIFY(store.isLoaded());

        QCOMPARE(QCoro::waitFor(store.save(withOwnerEmail)),
                 CompanySettingsStore::SaveOutcome::saved);

        CompanyProfile expected;
        expected.companyId = u"new-co"_s;
        expected.ownerEmail = u"owner@acme.test"_s;
        QCOMPARE(backend.saves, QList{expected});
        // Checked apart from the comparison above, because expected is built from the same
        // defaults and would follow if the default legal name changed.
        QCOMPARE(backend.saves.first().legalName, QString());
    }

    // When the backend refuses the write, the store must go on showing the stored profile. Showing
    // the edited email would suggest that it had been saved.
    void refusedSaveKeepsTheLoadedProfile()
    {
        MemoryCompanyProfiles backend;
        backend.stored = storedProfile();
        backend.saveFails = true;
        CompanySettingsStore store(backend, u"acme"_s);
        QVERIFY(QCoro::waitFor(store.load()));

        QCOMPARE(QCoro::waitFor(store.save(withOwnerEmail)),
                 CompanySettingsStore::SaveOutcome::notSaved);
        QCOMPARE(store.profile(), storedProfile());
    }

    // The edit may return any profile, but the id stays that of the store. The save is not
    // rejected: the foreign id is replaced by "acme" and the profile is written, here without a
    // load() beforehand.
    void editCannotMoveTheProfileToAnotherCompany()
    {
        MemoryCompanyProfiles backend;
        backend.stored = storedProfile();
        CompanySettingsStore store(backend, u"acme"_s);
        QCOMPARE(QCoro::waitFor(store.save([](CompanyProfile profile) {
                     profile.companyId = u"other"_s;
                     return profile;
                 })),
                 CompanySettingsStore::SaveOutcome::saved);
        QCOMPARE(backend.saves.first().companyId, u"acme"_s);
    }
};

// Needs no GUI application; waitFor() lets the plain test functions block until a coroutine has
// finished.
QTEST_GUILESS_MAIN(TestCompanySettingsStore)
#include "tst_company_settings_store.moc"
