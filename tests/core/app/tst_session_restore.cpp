/*
 * Takes stored and handed-over sessions through SessionRestore and checks the outcome together
 * with the three places a session lives in: the preference store, the keyring and the endpoint
 * that requests use. Most tests sign a new user in at a local backend, keep that session with
 * keepSession, alter one thing and then restore. Where the timing of the reply matters, a scripted
 * server stands in for the backend and holds its answer back. The last test goes through the
 * sign-in controller to see when a session is stored at all.
 */
#include "core/app/controller_services.h"
#include "core/app/session_restore.h"
#include "core/app/sign_in_controller.h"
#include "core/auth/session_storage_service.h"
#include "core/session/login_router.h"
#include "core/session/session_keeper.h"
#include "kept_session.h"
#include "local_backend.h"
#include "log_capture.h"
#include "scripted_http_server.h"
#include "services/rest/rest_client.h"
#include "test_root.h"

#include <QCoro/QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Restoring the session of the last sign-in against the local backend: only a session token the
// backend renews brings a session back, and who signed in with which roles is the backend's word.
class TestSessionRestore : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;

    // Tests that look into the keyring hold on to this setup after build, because its secrets
    // member shows what the root stored there.
    [[nodiscard]] TestRoot rootSetup() const
    {
        return TestRoot{.backend = m_backend->rootUrl(), .anonKey = m_backend->anonKey()};
    }

    // Runs the coroutine to its end while the event loop keeps turning, so tests can read the
    // result like that of a plain call. The restorer lives until the wait is over.
    static SessionRestore::Result restore(AppRoot &root)
    {
        SessionRestore restorer(root.sessionKeeper(), root.rest(), root.endpoint(), root.clock());
        return QCoro::waitFor(restorer.restore());
    }

private Q_SLOTS:
    // One backend serves the whole class and its accounts outlast each test, which is why the
    // tests and their rows use different phones.
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"session_restore"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
    }

    void restoresTheAccountTheBackendConfirms()
    {
        // The account holds planner and driver, while the session kept below names planner alone.
        // If both roles come back, they came from the backend.
        const QString token
            = m_backend->signInNewUser(u"31611200001"_s, u"acme"_s, u"planner,driver"_s, u"beta"_s);
        QVERIFY(!token.isEmpty());
        TestRoot setup = rootSetup();
        auto root = setup.build();
        QVERIFY(keepSession(*root,
                            AuthSession(u"31611200001"_s, u"acme"_s, u"Ada"_s, {u"planner"_s},
                                        {.activeRole = u"driver"_s}),
                            {token, QDateTime::currentDateTime().addSecs(3600)}));
        // Whoever can write the preference store cannot raise the roles.
        root->preferences().setString(SessionStorageService::rolesKey, u"superadmin"_s);
        // The token must not be in the preference store, which holds only the description of the
        // session.
        QVERIFY(!root->preferences().string(u"session_token_v1"_s));

        const SessionRestore::Result result = restore(*root);

        QCOMPARE(result.outcome, SessionRestore::Outcome::Restored);
        const AuthSession &session = *result.session;
        QCOMPARE(session.phone(), u"31611200001"_s);
        QCOMPARE(session.companyId(), u"acme"_s);
        QCOMPARE(session.roles(), (QStringList{u"planner"_s, u"driver"_s}));
        QCOMPARE(session.linkedGroups(), QStringList{u"beta"_s});
        // The active role is taken from the stored session; it may stand because driver is among
        // the roles the backend returned.
        QCOMPARE(session.activeRole(), std::optional<QString>(u"driver"_s));
        // The fresh roles are stored, the renewed token is kept and requests carry it.
        QCOMPARE(SessionStorageService(root->preferences()).load()->roles,
                 (QStringList{u"planner"_s, u"driver"_s}));
        QVERIFY(root->endpoint().hasSessionToken());
        QVERIFY(root->endpoint().sessionExpiresAt().isValid());
        // Polled, to allow for a keyring write that ends after restore has returned. The check
        // looks for the token inside the secret, so it does not depend on what else is stored with
        // it.
        QTRY_VERIFY(setup.secrets->secrets()
                        .value(u"session_token_v1"_s)
                        .contains(root->endpoint().bearerToken()));
    }

    // The company a group administrator switched to comes back while the renewed token lets
    // him act for it; one the platform has not linked to his company does not.
    void aSwitchedCompanyComesBackWhileVerified_data()
    {
        QTest::addColumn<QString>("switchedTo");
        QTest::addColumn<QString>("restoredIn");
        QTest::newRow("linked") << u"beta"_s << u"beta"_s;
        QTest::newRow("named by the account only") << u"zeta"_s << u"acme"_s;
    }
    void aSwitchedCompanyComesBackWhileVerified()
    {
        QFETCH(QString, switchedTo);
        QFETCH(QString, restoredIn);
        // The function runs once per row, and the static counter gives each run its own account:
        // 3161120020, then 3161120021.
        static int account = 0;
        const QString phone = u"316112002%1"_s.arg(account++);
        // Links acme with beta only; zeta is merely listed on the account. The conflict clause
        // lets the second row repeat the insert.
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO public.company_links (company_id, linked_company_id) VALUES "
            "('acme', 'beta') ON CONFLICT DO NOTHING"_s));
        const QString token
            = m_backend->signInNewUser(phone, u"acme"_s, u"group_admin"_s, u"beta,zeta"_s);
        auto root = rootSetup().build();
        // Switching changes the current company only. The home company stays acme, which is where
        // the session falls back to when the switch is not confirmed.
        const AuthSession switched = AuthSession(phone, u"acme"_s, u"Ann"_s, {u"group_admin"_s},
                                                 {.linkedGroups = {u"beta"_s, u"zeta"_s}})
                                         .withContext({.companyId = switchedTo});
        // No expiry is kept with the token, so nothing on this side can end the restore before the
        // backend is asked.
        QVERIFY(keepSession(*root, switched, {token, {}}));

        const SessionRestore::Result result = restore(*root);

        QCOMPARE(result.outcome, SessionRestore::Outcome::Restored);
        QCOMPARE(result.session->companyId(), restoredIn);
        QCOMPARE(result.session->homeCompanyId(), u"acme"_s);
    }

    // Each row spoils one thing about an otherwise good session. The last column tells rows that
    // only the backend can refuse from those settled without a request: an expiry already passed,
    // or no token to send.
    void signsOutWhatTheBackendDoesNotConfirm_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<SessionRestore::Outcome>("outcome");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("asksTheBackend");
        QTest::newRow("forged token") << u"forged"_s << SessionRestore::Outcome::Refused
                                      << u"the backend refused its session token"_s << true;
        QTest::newRow("token expired at the backend")
            << u"expired token"_s << SessionRestore::Outcome::Refused
            << u"the backend refused its session token"_s << true;
        QTest::newRow("expiry passed") << u"expiry passed"_s << SessionRestore::Outcome::Refused
                                       << u"its session token has expired"_s << false;
        QTest::newRow("account deleted") << u"deleted"_s << SessionRestore::Outcome::Refused
                                         << u"the backend refused its session token"_s << true;
        QTest::newRow("roles changed") << u"roles changed"_s << SessionRestore::Outcome::Refused
                                       << u"the backend refused its session token"_s << true;
        QTest::newRow("keyring unreadable")
            << u"keyring unreadable"_s << SessionRestore::Outcome::Refused
            << u"no session token was kept with it"_s << false;
    }
    void signsOutWhatTheBackendDoesNotConfirm()
    {
        QFETCH(QString, damage);
        QFETCH(SessionRestore::Outcome, outcome);
        QFETCH(QString, reason);
        QFETCH(bool, asksTheBackend);
        static int account = 0;
        const QString phone = u"316112001%1"_s.arg(account++);
        // Every row begins with a real account and a token issued for it; the damage follows. For
        // the deleted account and the changed roles, the token is therefore older than the change.
        QString token = m_backend->signInNewUser(phone, u"acme"_s, u"planner"_s);
        // The expiry kept beside the token is an hour ahead unless the row moves it. A token
        // minted with a lifetime of -60 seconds still looks current here, so its refusal has to
        // come from the backend; "expiry passed" is the reverse, a good token with a local expiry
        // one second ago.
        QDateTime expiresAt = QDateTime::currentDateTime().addSecs(3600);
        TestRoot setup = rootSetup();
        // Overwrites four characters from index 10 with four others, so the token keeps its length
        // but is no longer the one that was minted.
        if (damage == u"forged")
            token = m_backend->mintToken(u"authenticated"_s, {}, 3600).replace(10, 4, u"AAAA"_s);
        else if (damage == u"expired token")
            token = m_backend->mintToken(
                u"authenticated"_s,
                {{u"phone"_s, phone}, {u"company_id"_s, u"acme"_s}, {u"roles"_s, u"planner"_s}},
                -60);
        else if (damage == u"expiry passed")
            expiresAt = QDateTime::currentDateTime().addSecs(-1);
        else if (damage == u"deleted")
            QVERIFY(
                m_backend->database().exec(u"DELETE FROM users WHERE phone = '%1'"_s.arg(phone)));
        else if (damage == u"roles changed")
            QVERIFY(m_backend->database().exec(
                u"UPDATE users SET role = 'superadmin' WHERE phone = '%1'"_s.arg(phone)));
        auto root = setup.build();
        QVERIFY(keepSession(*root, AuthSession(phone, u"acme"_s, u"Bo"_s, {u"planner"_s}),
                            {token, expiresAt}));
        // Switched off only after the session was kept, because keepSession fails without a
        // keyring and there would be nothing to restore.
        if (damage == u"keyring unreadable")
            setup.secrets->setAvailable(false);
        // The client's signal serves as evidence that the backend was asked: one refusal in the
        // rows that send the token, none in the rows decided beforehand.
        QSignalSpy refused(&root->rest(), &RestClient::sessionRefused);

        const SessionRestore::Result result = restore(*root);

        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.reason, reason);
        QVERIFY(!result.session);
        QCOMPARE(refused.size(), asksTheBackend ? 1 : 0);
        // A refusal also removes the stored record, so the next start does not try the same
        // session again.
        QVERIFY(!SessionStorageService(root->preferences()).load());
        // The row with the unreadable keyring is left out, as the secret was stored before the
        // keyring went away and may still lie there.
        if (damage != u"keyring unreadable")
            QVERIFY(setup.secrets->secrets().isEmpty());
        QVERIFY(!root->endpoint().hasSessionToken());
    }

    // A session handed over by the window that opened this one is confirmed like a kept one,
    // but what is kept between starts stays as it was: the opening window's choice.
    void aHandedSessionIsConfirmedAndLeavesTheStoredOneAlone_data()
    {
        QTest::addColumn<bool>("forged");
        QTest::addColumn<SessionRestore::Outcome>("outcome");
        QTest::newRow("confirmed") << false << SessionRestore::Outcome::Restored;
        QTest::newRow("refused") << true << SessionRestore::Outcome::Refused;
    }
    void aHandedSessionIsConfirmedAndLeavesTheStoredOneAlone()
    {
        QFETCH(bool, forged);
        QFETCH(SessionRestore::Outcome, outcome);
        static int account = 0;
        const QString phone = u"316112003%1"_s.arg(account++);
        QString token = m_backend->signInNewUser(phone, u"acme"_s, u"planner,driver"_s);
        if (forged)
            token.replace(10, 4, u"AAAA"_s);
        // The stored session belongs to another account than the handed one, so a mix-up of the
        // two would show in the phone and in the token.
        const QString storedToken
            = m_backend->signInNewUser(u"31611200040"_s, u"acme"_s, u"driver"_s);
        TestRoot setup = rootSetup();
        auto root = setup.build();
        const AuthSession stored(u"31611200040"_s, u"acme"_s, u"Bo"_s, {u"driver"_s});
        QVERIFY(keepSession(*root, stored, {storedToken, {}}));
        // Taken after keepSession and before the restore, to compare the complete keyring content
        // afterwards.
        const QHash<QString, QString> keptSecrets = setup.secrets->secrets();
        // Built by hand in the shape that fromHandedForm returns: the stored description of a
        // session and its token, here without an expiry.
        const SessionKeeper::Kept handed{
            StoredSession::of(AuthSession(phone, u"acme"_s, u"Ada"_s, {u"planner"_s, u"driver"_s},
                                          {.activeRole = u"driver"_s})),
            SessionToken{token, {}}};

        // Made here because the restore helper calls restore(), which reads the kept session,
        // while this test needs restoreHanded.
        SessionRestore restorer(root->sessionKeeper(), root->rest(), root->endpoint(),
                                root->clock());
        const SessionRestore::Result result = QCoro::waitFor(restorer.restoreHanded(handed));

        QCOMPARE(result.outcome, outcome);
        // A confirmed session leaves its token on the endpoint; a refused one leaves the endpoint
        // without any.
        QCOMPARE(root->endpoint().hasSessionToken(), !forged);
        if (!forged) {
            QCOMPARE(result.session->phone(), phone);
            QCOMPARE(result.session->roles(), (QStringList{u"planner"_s, u"driver"_s}));
            QCOMPARE(result.session->activeRole(), std::optional<QString>(u"driver"_s));
        }
        // Holds for both rows. When a kept session is refused its record and secret are removed,
        // but the refusal of a handed session must not sign out the stored one.
        QCOMPARE(SessionStorageService(root->preferences()).load(),
                 std::optional<StoredSession>(StoredSession::of(stored)));
        QCOMPARE(setup.secrets->secrets(), keptSecrets);
    }

    void withoutAKeyringNothingIsRemembered()
    {
        TestRoot setup = rootSetup();
        setup.secrets->setAvailable(false);
        auto root = setup.build();
        // An earlier session's record goes too.
        SessionStorageService(root->preferences())
            .save({.phone = u"31600000001"_s, .companyId = u"acme"_s});
        // keepSession reports failure when the token cannot be stored, and the older record must
        // go with it; otherwise the next start would find a session that has no token.
        QVERIFY(
            !keepSession(*root, AuthSession(u"316"_s, u"acme"_s, u"Bo"_s, {}), {u"token"_s, {}}));
        QVERIFY(!SessionStorageService(root->preferences()).load());
        QCOMPARE(restore(*root).outcome, SessionRestore::Outcome::NothingStored);
    }

    void keepsTheStoredSessionWhenTheBackendDoesNotAnswer()
    {
        const QString token = m_backend->signInNewUser(u"31611200020"_s, u"acme"_s, u"planner"_s);
        TestRoot setup = rootSetup();
        // The token was issued by the real backend, but the root points at a local port where no
        // answer is expected, so only the missing answer is tested.
        setup.backend = QUrl(u"http://127.0.0.1:9"_s);
        auto root = setup.build();
        QVERIFY(keepSession(
            *root, AuthSession(u"31611200020"_s, u"acme"_s, u"Bo"_s, {u"planner"_s}), {token, {}}));

        const SessionRestore::Result result = restore(*root);

        // Without an answer the session is neither confirmed nor refused. Record and secret stay
        // for a later start, yet this run gets no session and its requests carry no token.
        QCOMPARE(result.outcome, SessionRestore::Outcome::Unconfirmed);
        QVERIFY(!result.session);
        QVERIFY(SessionStorageService(root->preferences()).load());
        QVERIFY(!setup.secrets->secrets().isEmpty());
        QVERIFY(!root->endpoint().hasSessionToken());
    }

    // A slow restore of the first user's session answers after a second user signed in (and,
    // in some rows, out again). Whatever the backend answered, the newer session stands: no
    // token of the first user comes back, nothing stored is rewritten or forgotten, the newer
    // token is not wiped.
    void aNewerSessionStandsAgainstASlowRestore_data()
    {
        QTest::addColumn<ScriptedReply>("answer");
        QTest::addColumn<bool>("signsOutAgain");
        const QJsonObject firstAccount{
            {u"phone"_s, u"31611200040"_s},
            {u"company_id"_s, u"acme"_s},
            {u"role"_s, u"planner"_s},
            {u"access_token"_s, u"renewed-first-token"_s},
            {u"expires_at"_s, QDateTime::currentSecsSinceEpoch() + 3600}};
        const QList<std::pair<const char *, ScriptedReply>> answers{
            {"renewed", ScriptedReply::json(200, QJsonDocument(firstAccount).toJson())},
            {"refused", ScriptedReply::json(401, R"({"code":"PT401"})")},
            {"server fault", ScriptedReply::json(500, "{}")}};
        // Each pair is copied, so marking the reply as held leaves the list untouched. Three
        // answers with two endings each make six rows.
        for (auto [name, answer] : answers) {
            // The server takes in the request but sends this reply only once releaseHeld is
            // called, which leaves room for the second user in between.
            answer.held = true;
            QTest::addRow("%s after a sign-in", name) << answer << false;
            QTest::addRow("%s after a sign-in and a sign-out", name) << answer << true;
        }
    }
    void aNewerSessionStandsAgainstASlowRestore()
    {
        QFETCH(ScriptedReply, answer);
        QFETCH(bool, signsOutAgain);
        ScriptedHttpServer backend;
        backend.enqueue(answer);
        TestRoot setup{.backend = backend.baseUrl(), .anonKey = u"key"_s};
        auto root = setup.build();
        QVERIFY(keepSession(*root,
                            AuthSession(u"31611200040"_s, u"acme"_s, u"Ann"_s, {u"planner"_s}),
                            {u"first-token"_s, {}}));
        // A named variable, because the coroutine started below still works with the restorer
        // after restore() has handed control back.
        SessionRestore restorer(root->sessionKeeper(), root->rest(), root->endpoint(),
                                root->clock());
        // Started but not awaited: the task runs up to its first suspension, and the test carries
        // on beside it.
        auto restoring = restorer.restore();
        // The request must be under way before the second user signs in; otherwise the restore
        // could meet the newer session from the beginning and nothing would be overtaken.
        QVERIFY(backend.waitForRequests(1));

        const AuthSession second(u"31611200041"_s, u"acme"_s, u"Bea"_s, {u"driver"_s});
        // The token goes on the endpoint first, since remember is given only the session and no
        // token of its own.
        root->endpoint().setSessionToken(u"second-token"_s);
        QVERIFY(QCoro::waitFor(root->sessionKeeper().remember(second)));
        if (signsOutAgain)
            QCoro::waitFor(root->sessionKeeper().forget());
        backend.releaseHeld();
        // The task can be moved but not copied, so the wait takes it over.
        const SessionRestore::Result result = QCoro::waitFor(std::move(restoring));

        // The same outcome for a renewal, a refusal and a server fault: once the session has
        // changed, the late answer no longer counts.
        QCOMPARE(result.outcome, SessionRestore::Outcome::Overtaken);
        QVERIFY(!result.session);
        const std::optional<StoredSession> stored
            = SessionStorageService(root->preferences()).load();
        const QString keptToken = setup.secrets->secrets().value(u"session_token_v1"_s);
        // After the sign-out all three places must be empty. A late renewal for the first user may
        // not fill them again, even though no newer session is there to protect.
        if (signsOutAgain) {
            QVERIFY(!root->endpoint().hasSessionToken());
            QVERIFY(!stored);
            QVERIFY(keptToken.isEmpty());
        } else {
            QCOMPARE(root->endpoint().bearerToken(), u"second-token"_s);
            QVERIFY(stored);
            QCOMPARE(stored->phone, second.phone());
            // Looks for the second user's token itself; a secret that is merely present could be
            // the first user's.
            QVERIFY2(keptToken.contains(u"second-token"_s), qPrintable(keptToken));
        }
    }

    void nothingStoredRestoresNothing()
    {
        auto root = rootSetup().build();
        // Begins after the root is built, so messages from building it do not count. A start with
        // nothing stored is an ordinary case and logs nothing.
        LogCapture log;
        QCOMPARE(restore(*root).outcome, SessionRestore::Outcome::NothingStored);
        QVERIFY(log.lines().isEmpty());
    }

    void signInRemembersOnlyWhenAsked()
    {
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO users (phone, company_id, role, password, display_name) VALUES "
            "('31611200030', 'acme', 'mechanic', 'pin-4411', 'Cy') ON CONFLICT DO NOTHING"_s));
        // Each pass gets its own root and keyring, so what the first pass remembered cannot be
        // mistaken for something stored by the second.
        for (const bool rememberMe : {true, false}) {
            TestRoot setup = rootSetup();
            auto root = setup.build();
            SignInController signIn(ControllerServices::signIn(*root));
            std::optional<HomeRoute> route;
            connect(&signIn, &SignInController::signedIn, this,
                    [&route](const HomeRoute &home) { route = home; });
            // The company is entered as " ACME " and must arrive as "acme", so the sign-in accepts
            // surrounding spaces and capitals.
            signIn.submit(u" ACME "_s, u"31611200030"_s, u"pin-4411"_s, rememberMe);
            QTRY_VERIFY(route);
            QCOMPARE(route->screen, HomeRoute::Screen::DesktopShell);
            QCOMPARE(route->session.name(), u"Cy"_s);
            QCOMPARE(route->session.companyId(), u"acme"_s);
            // The running window has its token in both passes; rememberMe decides only whether a
            // record and one secret are stored for the next start.
            QVERIFY(root->endpoint().hasSessionToken());
            QCOMPARE(SessionStorageService(root->preferences()).load().has_value(), rememberMe);
            QCOMPARE(setup.secrets->secrets().size(), rememberMe ? 1 : 0);
        }

        auto root = rootSetup().build();
        SignInController signIn(ControllerServices::signIn(*root));
        QSignalSpy notices(&root->notices(), &Notices::posted);
        signIn.submit(u"acme"_s, u"31611200030"_s, u"wrong"_s, true);
        // The wrong password is judged by the backend, so its notice arrives later and has to be
        // waited for.
        QVERIFY(notices.wait());
        QCOMPARE(notices.first().first().toString(),
                 u"Невірний пароль. Org і телефон OK — спробуйте ••••."_s);
        // A phone of one space counts as empty. The notice is read right after the call without
        // waiting, so this check has to answer before any request could.
        signIn.submit(u"acme"_s, u" "_s, u"pin-4411"_s, true);
        QCOMPARE(notices.last().first().toString(), u"Заповніть телефон, org і пароль."_s);
        // Neither failed attempt may leave a token behind.
        QVERIFY(!root->endpoint().hasSessionToken());
    }
};

QTEST_GUILESS_MAIN(TestSessionRestore)
#include "tst_session_restore.moc"
