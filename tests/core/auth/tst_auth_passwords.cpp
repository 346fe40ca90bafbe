/*
 * Checks the password helpers for what they compute and for what they leave in storage. The
 * service works on the store and the clock it is given, so flags written through it can be read
 * back from the store, and moving the clock changes its answers. A phone may be typed with a plus,
 * blanks or dashes, and its digits decide which record is meant. The last case builds a whole test
 * root, as it needs the translation tables.
 */
#include "core/auth/auth_password_service.h"
#include "core/auth/auth_validator.h"
#include "core/auth/initial_password_text.h"
#include "core/l10n/translation.h"
#include "memory_preference_store.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The password pieces of the device: the generator, the flags behind the migration prompt, the
// reset cool-down, the messages, the test of the initial password and its masked texts.
class TestAuthPasswords : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryPreferenceStore> m_store;
    // Unlike the store it is not renewed in init, so time that one test advances stays advanced
    // for the tests after it.
    VirtualClock m_clock;

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so flags set in one row are
    // gone in the next.
    void init() { m_store = std::make_unique<MemoryPreferenceStore>(); }

    // Eight characters of the 32 that do not read alike; over many draws every one of them
    // comes up (a generator that used fewer would be weaker than it looks).
    void generatedPasswordsUseTheWholeAlphabet()
    {
        const QString alphabet = AuthPasswordService::generatorAlphabet.toString();
        QCOMPARE(alphabet.size(), 32);
        QSet<QChar> seen;
        QSet<QString> passwords;
        // 400 passwords of 8 characters make 3200 draws, about 100 for each of the 32 characters
        // if they are evenly likely. Missing one by chance is then practically ruled out.
        for (int i = 0; i < 400; ++i) {
            const QString password = AuthPasswordService::generateSecure();
            QCOMPARE(password.size(), 8);
            for (const QChar c : password) {
                QVERIFY2(alphabet.contains(c), qPrintable(password));
                seen.insert(c);
            }
            passwords.insert(password);
        }
        QCOMPARE(seen.size(), 32);
        // There are 32 to the power of 8, about 1.1 million million, possible passwords, so a
        // repeat among 400 points to the generator and not to bad luck.
        QCOMPARE(passwords.size(), 400);
        // By now seen holds the whole alphabet, so this also keeps the four lookalikes from being
        // added to it.
        for (const QChar lookalike : u"IO01"_s)
            QVERIFY(!seen.contains(lookalike));
    }

    // force overrides an earlier prompt but neither of the other two flags: with it set, prompted
    // asks again while later and changed stay quiet.
    void migrationPromptFollowsTheFlags_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("prompts");
        QTest::newRow("first time") << QStringList() << false << true;
        QTest::newRow("prompted before") << QStringList{u"prompted"_s} << false << false;
        QTest::newRow("prompted before, initial password again")
            << QStringList{u"prompted"_s} << true << true;
        QTest::newRow("later") << QStringList{u"later"_s} << true << false;
        QTest::newRow("changed") << QStringList{u"changed"_s} << true << false;
        QTest::newRow("later, then changed")
            << QStringList{u"later"_s, u"changed"_s} << false << false;
    }
    void migrationPromptFollowsTheFlags()
    {
        QFETCH(QStringList, flags);
        QFETCH(bool, force);
        QFETCH(bool, prompts);
        AuthPasswordService passwords(*m_store, m_clock);
        const QString typed = u"+31 6 1234 5678"_s;
        // Applied in the order of the row, which matters for "later, then changed". A word other
        // than prompted or later counts as changed, so a misspelt flag in a new row would be taken
        // for that.
        for (const QString &flag : flags) {
            if (flag == u"prompted")
                passwords.markPrompted(typed);
            else if (flag == u"later")
                passwords.markLater(typed);
            else
                passwords.markPasswordChanged(typed);
        }
        // The flags were set with the typed form and are asked for with bare digits, so both have
        // to lead to the same record.
        QCOMPARE(passwords.shouldPromptMigrate(u"31612345678"_s, force), prompts);
        // Flags belong to one phone.
        QVERIFY(passwords.shouldPromptMigrate(u"31687654321"_s, force));
        // True for the row with later alone: once the password is changed, the earlier dismissal
        // no longer holds.
        QCOMPARE(passwords.isLaterDismissed(typed), flags == QStringList{u"later"_s});
    }

    void flagsAreKeptUnderThePhoneDigits()
    {
        AuthPasswordService passwords(*m_store, m_clock);
        passwords.markLater(u"+31 6-1234 5678"_s);
        passwords.markPrompted(u"+31 6-1234 5678"_s);
        // The key names are spelled out because a renamed key would leave flags already saved
        // under the old one unread. The comparison minds the order, which is alphabetical here.
        QCOMPARE(
            m_store->keys(u"auth_pw_"_s),
            (QStringList{u"auth_pw_later_v1_31612345678"_s, u"auth_pw_prompted_v1_31612345678"_s}));
        // Marking the change removes the later key and leaves the prompted one, so the store ends
        // with two keys, not three.
        passwords.markPasswordChanged(u"31612345678"_s);
        QCOMPARE(m_store->keys(u"auth_pw_"_s),
                 (QStringList{u"auth_pw_changed_v1_31612345678"_s,
                              u"auth_pw_prompted_v1_31612345678"_s}));
    }

    void resetCooldownLastsThreeMinutesPerPhone()
    {
        AuthPasswordService passwords(*m_store, m_clock);
        QVERIFY(!passwords.resetCooldownActive(u"31612345678"_s));
        // Started with a plus and a blank in the number, then asked for by digits alone.
        passwords.startResetCooldown(u"+31 612345678"_s);
        QVERIFY(passwords.resetCooldownActive(u"31612345678"_s));
        QVERIFY(!passwords.resetCooldownActive(u"31687654321"_s));
        // At 179 seconds the pause still holds; one more second makes 180, and it is over at
        // exactly three minutes, not after them.
        m_clock.advance(179s);
        QVERIFY(passwords.resetCooldownActive(u"31612345678"_s));
        m_clock.advance(1s);
        QVERIFY(!passwords.resetCooldownActive(u"31612345678"_s));
    }

    // The administrator's message carries the new password; the user's own confirmation says
    // only that it changed.
    void messages()
    {
        // The phone goes in as digits and gets its plus in the message. The adjacent literals form
        // one string, so the line breaks of the message are just the \n marks.
        QCOMPARE(AuthPasswordService::forgotPasswordMessage(u"brenmoor"_s, u"K7M2XQ9P"_s,
                                                            u"31612345678"_s),
                 u"Trabbet — скидання пароля\nТелефон: +31612345678\nOrg: brenmoor\nНовий "
                 "пароль: K7M2XQ9P\nУвійдіть цим кодом у додаток. Не передавайте іншим."_s);
        // This function is not given the password, so it cannot put it in the text.
        QCOMPARE(AuthPasswordService::confirmationMessage(u"brenmoor"_s, u"31612345678"_s),
                 u"Trabbet — пароль оновлено\nТелефон: +31612345678\nOrg: brenmoor\nПароль "
                 "змінено."_s);
    }

    void bootstrapCredential_data()
    {
        QTest::addColumn<QString>("credential");
        QTest::addColumn<QString>("initialPassword");
        QTest::addColumn<bool>("bootstrap");
        QTest::newRow("exactly") << u"Fleet-4719"_s << u"Fleet-4719"_s << true;
        // Blanks around the typed credential are dropped before comparing, whereas the next row
        // shows that case counts.
        QTest::newRow("blanks around") << u"  Fleet-4719 "_s << u"Fleet-4719"_s << true;
        QTest::newRow("other case") << u"fleet-4719"_s << u"Fleet-4719"_s << false;
        QTest::newRow("another password") << u"my-own-pin"_s << u"Fleet-4719"_s << false;
        // Trimmed, this credential would equal the missing setting, so plain equality is not
        // enough: without an initial password nothing may count as one.
        QTest::newRow("no setting, blank credential") << u"  "_s << QString() << false;
    }
    void bootstrapCredential()
    {
        QFETCH(QString, credential);
        QFETCH(QString, initialPassword);
        QFETCH(bool, bootstrap);
        QCOMPARE(AuthValidator::isBootstrapCredential(credential, initialPassword), bootstrap);
    }

    // The program's root builds its tables with the mask, so a text naming the initial
    // password finds its key and its translation, and neither shows the password.
    void textsNamingTheInitialPasswordAreTranslatedMasked_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        // The source text is already in this language, so the placeholder is the one part that
        // changes.
        QTest::newRow("uk") << u"uk"_s << u"Невірний пароль. Org і телефон OK — спробуйте ••••."_s;
        QTest::newRow("en") << u"en"_s << u"Wrong password. Org and phone are OK — try ••••."_s;
        QTest::newRow("pl") << u"pl"_s << u"Błędne hasło. Org i telefon OK — spróbuj ••••."_s;
    }
    void textsNamingTheInitialPasswordAreTranslatedMasked()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        const auto root
            = TestRoot{.initialAccountPassword = u"Fleet-4719"_s, .deviceLanguage = language}
                  .build();
        // shown is handed just the source text, so the translation has to be in place before it is
        // called. The installation is declared after root and so is destroyed before the
        // translation it was given.
        const Translation::Installation installed(root->translation());
        // The expected text is in the row's language, so its pack has to be loaded before the
        // lookup.
        root->translation().packs().ensureLoaded(language);
        const QString source
            = u"Невірний пароль. Org і телефон OK — спробуйте {initialAccountPassword}."_s;
        // The key is looked up by the masked text. If the tables were built without the same mask,
        // no key would match and the text would stay untranslated.
        QVERIFY(root->translation().tables().exactKeyFor(InitialPasswordText::masked(source)));
        QCOMPARE(InitialPasswordText::shown(source), shown);
    }
};

QTEST_GUILESS_MAIN(TestAuthPasswords)
#include "tst_auth_passwords.moc"
