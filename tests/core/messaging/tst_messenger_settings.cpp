/*
 * Tests how a company's messenger choice is loaded, saved and announced by the controller, against
 * an in-memory backend and preference store. Each test or data row builds its own fixture, so no
 * state passes between them. A test seeds the backend, starts load(), and may then pick a channel
 * through the fixture's choose(), which returns once the save has ended. After that the outcome is
 * read back from the backend, the device copy, the posted notices and the controller's selection.
 */
#include "core/messaging/messenger_settings_controller.h"
#include "core/platform/notices.h"
#include "memory_company_profiles.h"
#include "memory_preference_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The key ends in the trimmed, lower-case company id, while the fixture hands the controller "
// ACME ". Finding a value here therefore also proves that the id is normalised first.
const QString localKey = u"messenger_default_v1_acme"_s;

// Members are built in the order they are declared: the spy needs notices, and the controller
// needs all three objects above it. Moving the controller up would hand it objects that do not
// exist yet.
struct MessengerFixture
{
    MemoryCompanyProfiles backend;
    MemoryPreferenceStore preferences;
    Notices notices;
    QSignalSpy posted{&notices, &Notices::posted};
    MessengerSettingsController controller{{backend, preferences, notices}, u" ACME "_s};

    // Runs one save to its end. The spy is created before the call, so a signal sent from inside
    // choose() is counted too; the second savingChanged marks the end of the save, and callers can
    // compare results without waiting.
    void choose(MessengerChannel channel)
    {
        QSignalSpy saving(&controller, &MessengerSettingsController::savingChanged);
        controller.choose(channel);
        QTRY_COMPARE(saving.count(), 2);
    }

    // Gives an empty string when nothing was posted, because last() must not be called on an empty
    // list.
    [[nodiscard]] QString lastNotice() const
    {
        return posted.isEmpty() ? QString() : posted.last().first().toString();
    }
};

// Sets fields beside the messenger, such as mirror delivery, to values other than the defaults. A
// save that rebuilt the profile instead of changing one field would then fail the comparison.
CompanyProfile storedProfile(const QString &messenger)
{
    CompanyProfile profile;
    profile.companyId = u"acme"_s;
    profile.legalName = u"Acme Haulage"_s;
    profile.preferredMessenger = messenger;
    profile.ownerEmail = u"owner@acme.test"_s;
    profile.reportRulesJson = ReportRulesConfig::defaults().toJsonString();
    profile.reportDelivery = ReportDeliveryMode::mirror;
    profile.chatConfigJson = ChatConfig().copyWith({.groupEnabled = false}).toJsonString();
    return profile;
}

} // namespace

class TestMessengerSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows fix the order of fallback: a recognised stored code, then the device copy, then
    // signal. A failed read skips the stored code even when it is valid, as in the "email" row
    // that ends in telegram.
    void loadedChoice_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("local");
        QTest::addColumn<MessengerChannel>("expected");
        QTest::newRow("stored with other case and blanks")
            << std::optional(u" WhatsApp "_s) << false << u"viber"_s << MessengerChannel::whatsapp;
        QTest::newRow("unknown stored, device copy")
            << std::optional(u"pigeon"_s) << false << u"viber"_s << MessengerChannel::viber;
        QTest::newRow("unknown stored, no copy")
            << std::optional(u"pigeon"_s) << false << QString() << MessengerChannel::signal;
        QTest::newRow("read failed, device copy")
            << std::optional(u"email"_s) << true << u"telegram"_s << MessengerChannel::telegram;
        QTest::newRow("no profile row")
            << std::optional<QString>() << false << u"viber"_s << MessengerChannel::viber;
    }
    void loadedChoice()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, readFails);
        QFETCH(QString, local);
        QFETCH(MessengerChannel, expected);
        MessengerFixture fixture;
        if (stored)
            fixture.backend.stored = storedProfile(*stored);
        fixture.backend.readFails = readFails;
        if (!local.isEmpty())
            fixture.preferences.setValue(localKey, local);

        // One signal is expected, with isLoading() false after it, so load() announces the end of
        // loading but no start.
        QSignalSpy loading(&fixture.controller, &MessengerSettingsController::loadingChanged);
        fixture.controller.load();
        QTRY_COMPARE(loading.count(), 1);

        QCOMPARE(fixture.controller.selected(), expected);
        QVERIFY(!fixture.controller.isLoading());
    }

    void choiceIsStoredAndEverythingElseKept()
    {
        MessengerFixture fixture;
        fixture.backend.stored = storedProfile(u"signal"_s);
        fixture.controller.load();

        fixture.choose(MessengerChannel::telegram);

        // Comparing with a list of one profile also proves that the backend was asked to save
        // exactly once.
        CompanyProfile expected = storedProfile(u"telegram"_s);
        QCOMPARE(fixture.backend.saves, QList{expected});
        QCOMPARE(fixture.preferences.string(localKey), std::optional(u"telegram"_s));
        QCOMPARE(fixture.lastNotice(), u"✅ Мессенджер: Telegram"_s);
        QCOMPARE(fixture.controller.selected(), MessengerChannel::telegram);
    }

    void companyWithoutAProfileSavesTheDefaults()
    {
        MessengerFixture fixture;
        fixture.controller.load();

        fixture.choose(MessengerChannel::viber);

        CompanyProfile expected;
        expected.companyId = u"acme"_s;
        expected.preferredMessenger = u"viber"_s;
        QCOMPARE(fixture.backend.saves, QList{expected});
        // Pins the default itself; the comparison above would still pass if the default changed on
        // both sides.
        QCOMPARE(expected.reportDelivery, ReportDeliveryMode::internal);
    }

    void failedSaves_data()
    {
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("notice");
        QTest::newRow("profile not read") << true << CompanySettingsStore::notReadNotice();
        QTest::newRow("profile refused") << false << u"⚠️ Не збережено"_s;
    }
    void failedSaves()
    {
        QFETCH(bool, readFails);
        QFETCH(QString, notice);
        MessengerFixture fixture;
        fixture.backend.stored = storedProfile(u"signal"_s);
        fixture.controller.load();
        // The failure is switched on only after load() was called, so it is aimed at the save that
        // follows.
        fixture.backend.readFails = readFails;
        fixture.backend.saveFails = !readFails;

        fixture.choose(MessengerChannel::email);

        // A failed read stops the save before it reaches the backend, whereas a refused save is
        // still recorded there. Either way the stored profile stays on signal, while the selection
        // and the device copy keep the new choice.
        QCOMPARE(fixture.backend.saves.isEmpty(), readFails);
        QCOMPARE(fixture.backend.stored, std::optional(storedProfile(u"signal"_s)));
        QCOMPARE(fixture.lastNotice(), notice);
        QCOMPARE(fixture.controller.selected(), MessengerChannel::email);
        QCOMPARE(fixture.preferences.string(localKey), std::optional(u"email"_s));
    }
};

QTEST_GUILESS_MAIN(TestMessengerSettings)
#include "tst_messenger_settings.moc"
