/*
 * Checks that the carrier form shows a company's stored profile, and that a save merges the typed
 * fields into what is stored at that moment rather than writing back the copy read earlier. Each
 * test gets a new store in memory, sets its content or makes its reads fail, and works through
 * loadedForm() and saved(), which wait for the controller's asynchronous answers. The store's list
 * of saves then shows what was written, or that nothing was.
 */
#include "core/admin/company_profile_controller.h"
#include "core/models/company/chat_config.h"
#include "memory_company_profiles.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Fills fields outside the form as well, such as the report rules and the messenger, so that a
// save which drops them is noticed. The logistics name has no field of its own here: it lives
// inside the chat configuration's JSON.
CompanyProfile storedProfile()
{
    CompanyProfile profile;
    profile.companyId = u"acme"_s;
    profile.legalName = u"Acme B.V."_s;
    profile.address = u"Kade 1"_s;
    profile.preferredMessenger = u"telegram"_s;
    profile.plannerEmail = u"plan@acme.test"_s;
    profile.reportTrip = false;
    profile.reportRulesJson = uR"([{"event":"gate_in"}])"_s;
    profile.chatConfigJson = ChatConfig()
                                 .copyWith({.threadLabel = u"Acme chat"_s,
                                            .plannerPhones = QStringList{u"31600000002"_s},
                                            .logisticsReportName = u"ACME"_s})
                                 .toJsonString();
    return profile;
}

} // namespace

class TestCompanyProfileForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryCompanyProfiles> m_store;

    // Waits for the first read to end, well or badly: a failed read still gives a form. Null means
    // the wait ran out, so callers check the pointer before using it. The form works on m_store
    // itself, which lets a test change the store after the form is loaded.
    [[nodiscard]] std::unique_ptr<CompanyProfileController> loadedForm(const QString &companyId)
    {
        auto form = std::make_unique<CompanyProfileController>(
            companyId, CompanyProfileController::Services{*m_store});
        CompanyProfileController *const loading = form.get();
        if (!QTest::qWaitFor([loading] { return !loading->isLoading(); }))
            return nullptr;
        return form;
    }

    // Gives notSaved both when save() declines at once and when no outcome arrives in time.
    [[nodiscard]] CompanySettingsStore::SaveOutcome saved(CompanyProfileController &form,
                                                          const CarrierDetails &typed)
    {
        // Set up before save() is called, so an outcome sent straight away is not missed.
        QSignalSpy outcome(&form, &CompanyProfileController::saved);
        if (!form.save(typed) || !QTest::qWaitFor([&outcome] { return !outcome.isEmpty(); }))
            return CompanySettingsStore::SaveOutcome::notSaved;
        return outcome.first().first().value<CompanySettingsStore::SaveOutcome>();
    }

private Q_SLOTS:
    void init() { m_store = std::make_unique<MemoryCompanyProfiles>(); }

    void theFormStartsFromTheStoredCarrier()
    {
        m_store->stored = storedProfile();
        const auto form = loadedForm(u"acme"_s);
        QVERIFY(form);
        QCOMPARE(form->loaded().legalName, u"Acme B.V."_s);
        QCOMPARE(form->loaded().address, u"Kade 1"_s);
        QCOMPARE(form->loaded().logisticsReportName, u"ACME"_s);
    }

    // Another administrator changed the rules, contacts and chat after this form was read:
    // the save keeps all of that, and changes only the carrier's fields and the logistics name.
    void aSaveKeepsTheRulesAndChatStoredSince()
    {
        m_store->stored = storedProfile();
        const auto form = loadedForm(u"acme"_s);
        QVERIFY(form);
        CompanyProfile changedElsewhere = storedProfile();
        changedElsewhere.reportRulesJson = uR"([{"event":"shift_end"}])"_s;
        changedElsewhere.ownerWhatsApp = u"31600000009"_s;
        changedElsewhere.chatConfigJson
            = ChatConfig()
                  .copyWith({.groupEnabled = false,
                             .threadLabel = u"New name"_s,
                             .plannerPhones = QStringList{u"31600000003"_s},
                             .logisticsReportName = u"ACME"_s})
                  .toJsonString();
        // Replaced only after the form has read the old profile, so the form's own copy is now out
        // of date.
        m_store->stored = changedElsewhere;

        CarrierDetails typed = form->loaded();
        typed.legalName = u"  Acme Transport B.V. "_s;
        typed.vatId = u"NL001"_s;
        // Both the old and the new stored chat hold ACME, so an empty name in the result can only
        // come from this clearing.
        typed.logisticsReportName = QString();
        QCOMPARE(saved(*form, typed), CompanySettingsStore::SaveOutcome::saved);

        const CompanyProfile written = m_store->saves.last();
        QCOMPARE(written.legalName, u"Acme Transport B.V."_s);
        QCOMPARE(written.vatId, u"NL001"_s);
        QCOMPARE(written.reportRulesJson, changedElsewhere.reportRulesJson);
        QCOMPARE(written.ownerWhatsApp, u"31600000009"_s);
        QCOMPARE(written.preferredMessenger, u"telegram"_s);
        QCOMPARE(written.reportTrip, false);
        // The JSON is parsed before comparing, so the order of its keys does not matter. The
        // logistics name changes inside it while the label, group switch and phones of the newer
        // version stay.
        const ChatConfig chat = ChatConfig::fromJsonString(written.chatConfigJson);
        QCOMPARE(chat.threadLabel, u"New name"_s);
        QCOMPARE(chat.groupEnabled, false);
        QCOMPARE(chat.plannerPhones, (QStringList{u"31600000003"_s}));
        QCOMPARE(chat.logisticsReportName, QString());
    }

    // A read that fails leaves the form empty and says so, until a read succeeds.
    void aFailedReadIsToldAndReadAgain()
    {
        m_store->stored = storedProfile();
        // Set before the form is made, because the form starts its first read by itself.
        m_store->readFails = true;
        const auto form = loadedForm(u"acme"_s);
        QVERIFY(form);
        QVERIFY(form->readFailed());
        QVERIFY(form->loaded().legalName.isEmpty());
        m_store->readFails = false;
        form->reload();
        QTRY_VERIFY(!form->isLoading());
        QVERIFY(!form->readFailed());
        QCOMPARE(form->loaded().legalName, u"Acme B.V."_s);
    }

    void aProfileThatCannotBeReadIsNotWrittenOver()
    {
        m_store->stored = storedProfile();
        const auto form = loadedForm(u"acme"_s);
        QVERIFY(form);
        // Reads fail only from here on. The form holds a good copy, yet the save must give
        // notRead, because it reads the stored profile again and will not write without it.
        m_store->readFails = true;
        CarrierDetails typed = form->loaded();
        typed.legalName = u"Other"_s;
        QCOMPARE(saved(*form, typed), CompanySettingsStore::SaveOutcome::notRead);
        QVERIFY(m_store->saves.isEmpty());
    }

    void aLegalNameOfBlanksSendsNothing()
    {
        const auto form = loadedForm(u"acme"_s);
        QVERIFY(form);
        CarrierDetails typed;
        typed.legalName = u"   "_s;
        QVERIFY(!form->save(typed));
        // Gives a write that was started by mistake the chance to reach the store before the list
        // is checked.
        QCoreApplication::processEvents();
        QVERIFY(m_store->saves.isEmpty());
    }

    void theCompanyIsStoredUnderItsCleanedId()
    {
        // Nothing is stored for this company, so the form is empty but can still be saved. The id
        // "  ACME " loses its blanks and capitals and is written as acme.
        const auto form = loadedForm(u"  ACME "_s);
        QVERIFY(form);
        QVERIFY(form->loaded().legalName.isEmpty());
        CarrierDetails typed;
        typed.legalName = u"Acme"_s;
        QCOMPARE(saved(*form, typed), CompanySettingsStore::SaveOutcome::saved);
        QCOMPARE(m_store->saves.last().companyId, u"acme"_s);
    }
};

QTEST_GUILESS_MAIN(TestCompanyProfileForm)
#include "tst_company_profile_form.moc"
