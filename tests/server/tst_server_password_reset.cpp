// What the local backend tells after a failed sign-in, and password resets through the company's
// administrators: who may file, list and answer a request, what each answer says, and how the
// answers count against the sign-in throttle and the request limits.

#include "server_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString driverPhone = u"31600000501"_s;
const QString driverPin = u"pin-5101"_s;
const QString resetAdminPhone = u"31600000502"_s;
const QString resetPlannerPhone = u"31600000503"_s;
const QString otherAdminPhone = u"31600000504"_s;
const QString resetSuperPhone = u"31600000505"_s;
const QString roamingPhone = u"31600000506"_s; // only in beta
const QString twicePhone = u"31600000507"_s; // in beta and gamma

} // namespace

class TestServerPasswordReset : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerFixture> m_server;

    BackendReply anonymous(const QString &procedure, const QByteArray &arguments)
    {
        return signedIn(m_server->backend().anonKey(), procedure, arguments);
    }

    BackendReply signedIn(const QString &token, const QString &procedure,
                          const QByteArray &arguments = "{}")
    {
        m_server->as(token);
        return m_server->call(procedure, arguments);
    }

    QJsonValue signIn(const QString &phone, const QString &company, const QString &pin)
    {
        return anonymous(u"app_verify_login"_s, credentials(phone, company, pin)).json();
    }

    QJsonValue failureReason(const QString &phone, const QString &company, const QString &pin)
    {
        return anonymous(u"app_sign_in_failure_reason"_s, credentials(phone, company, pin)).json();
    }

    QString requestReset(const QString &phone, const QString &company)
    {
        const BackendReply reply
            = anonymous(u"app_request_password_reset"_s,
                        jsonBody({{u"p_phone"_s, phone}, {u"p_company_id"_s, company}}));
        return reply.json()[u"status"_s].toString();
    }

    QStringList pendingPhones(const QString &token)
    {
        QStringList phones;
        const QJsonValue list = signedIn(token, u"app_password_reset_requests"_s).json();
        for (const QJsonValue &request : list.toArray())
            phones.append(request[u"phone"_s].toString());
        return phones;
    }

    BackendReply reset(const QString &token, const QString &phone, const QString &password)
    {
        return signedIn(token, u"app_reset_user_password"_s,
                        jsonBody({{u"p_phone"_s, phone},
                                  {u"p_company_id"_s, u"acme"_s},
                                  {u"p_new_password"_s, password}}));
    }

    QString tokenOf(const QString &phone, const QString &company, const QString &roles)
    {
        return m_server->backend().signInNewUser(phone, company, roles);
    }

    // An account of acme that its administrator adds with a one-time password.
    void addWithOneTimePassword(const QString &phone, const QString &password)
    {
        m_server->exec(u"DELETE FROM public.users WHERE phone = ?"_s, {phone});
        m_server->as(tokenOf(resetAdminPhone, u"acme"_s, u"group_admin"_s));
        QCOMPARE(m_server->client()
                     .post(u"/rest/v1/users"_s,
                           jsonBody({{u"phone"_s, phone},
                                     {u"company_id"_s, u"acme"_s},
                                     {u"role"_s, u"driver"_s},
                                     {u"password"_s, password}}))
                     .status,
                 201);
    }

    BackendReply changePassword(const QString &token, const QString &phone, const QString &current,
                                const QString &next)
    {
        return signedIn(token, u"app_set_password"_s,
                        jsonBody({{u"p_phone"_s, phone},
                                  {u"p_company_id"_s, u"acme"_s},
                                  {u"p_current"_s, current},
                                  {u"p_new_password"_s, next}}));
    }

    // The statuses of a read and of a write of the account's own event, with its token.
    QList<int> readAndWrite(const QString &token, const QString &phone = driverPhone)
    {
        m_server->as(token);
        const int read = m_server->client().get(u"/rest/v1/logs?select=id"_s).status;
        const int write = m_server->client()
                              .post(u"/rest/v1/logs"_s,
                                    jsonBody({{u"company_id"_s, u"acme"_s},
                                              {u"driver_phone"_s, phone},
                                              {u"event_type"_s, u"X"_s}}))
                              .status;
        return {read, write};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_server = ServerFixture::start({u"server_password_reset"_s, {}, {}}, &why);
        QVERIFY2(m_server, qPrintable(why));
        m_server->putAccount({roamingPhone, u"beta"_s, u"driver"_s, u"520202"_s});
        m_server->putAccount({twicePhone, u"beta"_s, u"driver"_s, u"530303"_s});
        m_server->putAccount({twicePhone, u"gamma"_s, u"driver"_s, u"530303"_s});
    }

    void init()
    {
        m_server->putAccount({driverPhone, u"acme"_s, u"driver"_s, driverPin, {}, u"Dana"_s});
        m_server->exec(u"DELETE FROM app_private.sign_in_failures"_s);
        m_server->exec(u"DELETE FROM app_private.password_reset_requests"_s);
    }

    void cleanupTestCase() { m_server.reset(); }

    // After a failed sign-in: the phone's account in that organisation, its only account in
    // another one (named only to who holds its credential) or none; each sign-in with its
    // answer costs one failure, and a credential tried on the other account one more.
    void aFailedSignInIsToldApart_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("failuresAfter");
        QTest::newRow("wrong password") << driverPhone << u"acme"_s << u"000000"_s
                                        << QJsonObject{{u"reason"_s, u"wrong_password"_s}} << 1;
        QTest::newRow("organisation of the phone's only account, right password")
            << roamingPhone << u"acme"_s << u"520202"_s
            << QJsonObject{{u"reason"_s, u"other_company"_s}, {u"company_id"_s, u"beta"_s}} << 1;
        QTest::newRow("organisation of the phone's only account, wrong password")
            << roamingPhone << u"acme"_s << u"000000"_s
            << QJsonObject{{u"reason"_s, u"wrong_password"_s}} << 2;
        QTest::newRow("phone in two other organisations")
            << twicePhone << u"acme"_s << u"530303"_s
            << QJsonObject{{u"reason"_s, u"unknown_user"_s}} << 1;
        QTest::newRow("unknown phone") << u"31600000599"_s << u"acme"_s << u"000000"_s
                                       << QJsonObject{{u"reason"_s, u"unknown_user"_s}} << 1;
    }
    void aFailedSignInIsToldApart()
    {
        QFETCH(QString, phone);
        QFETCH(QString, company);
        QFETCH(QString, pin);
        QFETCH(QJsonObject, answer);
        QFETCH(int, failuresAfter);
        QCOMPARE(signIn(phone, company, pin), QJsonValue(QJsonValue::Null));
        QCOMPARE(failureReason(phone, company, pin), QJsonValue(answer));
        QCOMPARE(m_server->signInFailures(phone), failuresAfter);
    }

    void emptyInputIsNotAnswered_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("pin");
        QTest::newRow("no phone digits") << u"+ -"_s << u"acme"_s << u"1234"_s;
        QTest::newRow("no organisation") << driverPhone << u"  "_s << u"1234"_s;
        QTest::newRow("no credential") << driverPhone << u"acme"_s << QString();
    }
    void emptyInputIsNotAnswered()
    {
        QFETCH(QString, phone);
        QFETCH(QString, company);
        QFETCH(QString, pin);
        QCOMPARE(failureReason(phone, company, pin), QJsonValue(QJsonValue::Null));
        QCOMPARE(m_server->scalar(u"SELECT count(*) FROM app_private.sign_in_failures"_s).toInt(),
                 0);
    }

    // Asked without a sign-in, or twice for one, the answer counts a failure of its own, so
    // phones are told apart no faster than sign-ins are allowed: the eleventh within the window
    // is refused, and so is the sign-in with the right PIN.
    void answersCountAgainstTheSignInThrottle()
    {
        QCOMPARE(signIn(driverPhone, u"acme"_s, u"000000"_s), QJsonValue(QJsonValue::Null));
        for (int answer = 0; answer < 9; ++answer)
            QCOMPARE(failureReason(driverPhone, u"acme"_s, u"000000"_s)[u"reason"_s].toString(),
                     u"wrong_password"_s);
        QCOMPARE(m_server->signInFailures(driverPhone), 9);
        QCOMPARE(failureReason(driverPhone, u"acme"_s, u"000000"_s)[u"reason"_s].toString(),
                 u"wrong_password"_s);
        QCOMPARE(m_server->signInFailures(driverPhone), 10);
        QCOMPARE(failureReason(driverPhone, u"acme"_s, u"000000"_s),
                 QJsonValue(QJsonObject{{u"reason"_s, u"throttled"_s}}));
        QCOMPARE(m_server->signInFailures(driverPhone), 10);
        QCOMPARE(signIn(driverPhone, u"acme"_s, driverPin), QJsonValue(QJsonValue::Null));
    }

    // Each failure a sign-in left is told apart once, also those that reached the limit: they
    // were counted already.
    void everyFailedSignInIsToldApartOnce()
    {
        for (int attempt = 0; attempt < 10; ++attempt)
            QCOMPARE(signIn(driverPhone, u"acme"_s, u"000000"_s), QJsonValue(QJsonValue::Null));
        for (int answer = 0; answer < 10; ++answer)
            QCOMPARE(failureReason(driverPhone, u"acme"_s, u"000000"_s)[u"reason"_s].toString(),
                     u"wrong_password"_s);
        QCOMPARE(failureReason(driverPhone, u"acme"_s, u"000000"_s)[u"reason"_s].toString(),
                 u"throttled"_s);
        QCOMPARE(m_server->signInFailures(driverPhone), 10);
    }

    // A request tells only whether it was filed; an account (a phone in an organisation) is
    // limited to 3 an hour and a client address to 10, known accounts or not.
    void requestsAreFiledAndLimited()
    {
        QCOMPARE(requestReset(u"+31 600 000 501"_s, u" ACME "_s), u"filed"_s);
        QCOMPARE(requestReset(driverPhone, u"beta"_s), u"unknown_user"_s);
        QCOMPARE(requestReset(driverPhone, u"acme"_s), u"filed"_s);
        QCOMPARE(requestReset(driverPhone, u"acme"_s), u"filed"_s);
        QCOMPARE(requestReset(driverPhone, u"acme"_s), u"throttled"_s);
        QCOMPARE(anonymous(u"app_request_password_reset"_s,
                           jsonBody({{u"p_phone"_s, u"-"_s}, {u"p_company_id"_s, u"acme"_s}}))
                     .json(),
                 QJsonValue(QJsonValue::Null));
        for (int phone = 0; phone < 6; ++phone)
            QCOMPARE(requestReset(u"316000006%1"_s.arg(phone, 2, 10, QLatin1Char('0')), u"acme"_s),
                     u"unknown_user"_s);
        QCOMPARE(requestReset(resetAdminPhone, u"acme"_s), u"throttled"_s);
        QCOMPARE(
            m_server->scalar(u"SELECT count(*) FROM app_private.password_reset_requests"_s).toInt(),
            10);

        m_server->exec(u"UPDATE app_private.password_reset_requests "
                       "SET requested_at = requested_at - interval '61 minutes'"_s);
        QCOMPARE(requestReset(driverPhone, u"acme"_s), u"filed"_s);
    }

    // Requests for a driver's phone under organisations of somebody's making use up none of the
    // requests of the driver's own account.
    void requestsUnderOtherOrganisationsHoldUpNoAccount()
    {
        for (const QString &madeUp : {u"x-one"_s, u"x-two"_s, u"x-three"_s})
            QCOMPARE(requestReset(driverPhone, madeUp), u"unknown_user"_s);
        QCOMPARE(requestReset(driverPhone, u"acme"_s), u"filed"_s);
    }

    // The pending request is listed for an administrator of the account's company (and the
    // platform), never for its planner, another company's administrator or a lower rank.
    void requestsAreListedForTheCompanysAdministratorsOnly()
    {
        QCOMPARE(requestReset(driverPhone, u"acme"_s), u"filed"_s);
        QCOMPARE(requestReset(driverPhone, u"acme"_s), u"filed"_s);
        QCOMPARE(requestReset(u"31600000698"_s, u"acme"_s), u"unknown_user"_s);

        const QString admin = tokenOf(resetAdminPhone, u"acme"_s, u"group_admin"_s);
        const QJsonArray listed
            = signedIn(admin, u"app_password_reset_requests"_s).json().toArray();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.at(0)[u"phone"_s].toString(), driverPhone);
        QCOMPARE(listed.at(0)[u"company_id"_s].toString(), u"acme"_s);
        QCOMPARE(listed.at(0)[u"display_name"_s].toString(), u"Dana"_s);
        QVERIFY(!listed.at(0)[u"requested_at"_s].toString().isEmpty());

        QCOMPARE(pendingPhones(tokenOf(resetPlannerPhone, u"acme"_s, u"planner"_s)), QStringList());
        QCOMPARE(pendingPhones(tokenOf(otherAdminPhone, u"beta"_s, u"group_admin"_s)),
                 QStringList());
        QCOMPARE(pendingPhones(m_server->backend().platformToken(resetSuperPhone)),
                 QStringList{driverPhone});
        QCOMPARE(signedIn(m_server->backend().anonKey(), u"app_password_reset_requests"_s).status,
                 401);

        m_server->putAccount({driverPhone, u"acme"_s, u"superadmin"_s, driverPin});
        QCOMPARE(pendingPhones(admin), QStringList());
    }

    // Only an administrator of the account's company answers a request: the new password then
    // signs in, the old one no more, and the request and the phone's failures are gone.
    void theAdministratorResetsARequestedAccount()
    {
        const QString admin = tokenOf(resetAdminPhone, u"acme"_s, u"group_admin"_s);
        QCOMPARE(reset(admin, driverPhone, u"NEWPASS8"_s).json(), QJsonValue(false));
        QCOMPARE(signIn(driverPhone, u"acme"_s, u"000000"_s), QJsonValue(QJsonValue::Null));
        QCOMPARE(requestReset(driverPhone, u"acme"_s), u"filed"_s);

        QCOMPARE(
            reset(tokenOf(resetPlannerPhone, u"acme"_s, u"planner"_s), driverPhone, u"NEWPASS8"_s)
                .status,
            403);
        QCOMPARE(
            reset(tokenOf(otherAdminPhone, u"beta"_s, u"group_admin"_s), driverPhone, u"NEWPASS8"_s)
                .status,
            403);
        QCOMPARE(reset(m_server->backend().anonKey(), driverPhone, u"NEWPASS8"_s).status, 401);
        QCOMPARE(reset(admin, driverPhone, u"abc"_s).status, 400);
        QVERIFY(signIn(driverPhone, u"acme"_s, driverPin).isObject());

        QCOMPARE(signIn(driverPhone, u"acme"_s, u"000000"_s), QJsonValue(QJsonValue::Null));
        const BackendReply answered = reset(admin, driverPhone, u"NEWPASS8"_s);
        QCOMPARE(answered.status, 200);
        QCOMPARE(answered.json(), QJsonValue(true));
        QCOMPARE(m_server->signInFailures(driverPhone), 0);
        QCOMPARE(signIn(driverPhone, u"acme"_s, driverPin), QJsonValue(QJsonValue::Null));
        QVERIFY(signIn(driverPhone, u"acme"_s, u"NEWPASS8"_s).isObject());
        QCOMPARE(pendingPhones(admin), QStringList());
        QCOMPARE(reset(admin, driverPhone, u"OTHERPW9"_s).json(), QJsonValue(false));
        QCOMPARE(m_server->scalar(u"SELECT resolved_by FROM app_private.password_reset_requests"_s)
                     .toString(),
                 resetAdminPhone);
    }

    // Another company's administrator, resetting the password of the same phone's account in
    // its own company, lifts the throttle of that account alone.
    void aResetInAnotherCompanyLeavesTheThrottleOfThisAccount()
    {
        m_server->putAccount({driverPhone, u"beta"_s, u"driver"_s, u"540404"_s});
        QCOMPARE(requestReset(driverPhone, u"beta"_s), u"filed"_s);
        for (int attempt = 0; attempt < 10; ++attempt)
            QCOMPARE(signIn(driverPhone, u"acme"_s, u"000000"_s), QJsonValue(QJsonValue::Null));

        const QString betaAdmin = tokenOf(otherAdminPhone, u"beta"_s, u"group_admin"_s);
        const BackendReply answered = signedIn(betaAdmin, u"app_reset_user_password"_s,
                                               jsonBody({{u"p_phone"_s, driverPhone},
                                                         {u"p_company_id"_s, u"beta"_s},
                                                         {u"p_new_password"_s, u"NEWPASS8"_s}}));
        QCOMPARE(answered.json(), QJsonValue(true));
        QCOMPARE(signIn(driverPhone, u"acme"_s, driverPin), QJsonValue(QJsonValue::Null));
        QVERIFY(signIn(driverPhone, u"beta"_s, u"NEWPASS8"_s).isObject());
        m_server->exec(u"DELETE FROM public.users WHERE phone = ? AND company_id = 'beta'"_s,
                       {driverPhone});
    }

    // A password changed by its owner or reset by an administrator ends every session of the
    // account signed in before: their tokens neither read nor write any more.
    void aPasswordChangeOrResetEndsTheSessionsBefore()
    {
        const QString first
            = signIn(driverPhone, u"acme"_s, driverPin)[u"access_token"_s].toString();
        const QString second
            = signIn(driverPhone, u"acme"_s, driverPin)[u"access_token"_s].toString();
        QCOMPARE(readAndWrite(second), (QList<int>{200, 201}));
        QCOMPARE(changePassword(first, driverPhone, driverPin, u"pin-5102"_s).json(),
                 QJsonValue(true));
        QCOMPARE(readAndWrite(first), (QList<int>{401, 401}));
        QCOMPARE(readAndWrite(second), (QList<int>{401, 401}));

        const QString third
            = signIn(driverPhone, u"acme"_s, u"pin-5102"_s)[u"access_token"_s].toString();
        QCOMPARE(readAndWrite(third), (QList<int>{200, 201}));
        QCOMPARE(requestReset(driverPhone, u"acme"_s), u"filed"_s);
        QCOMPARE(
            reset(tokenOf(resetAdminPhone, u"acme"_s, u"group_admin"_s), driverPhone, u"NEWPASS8"_s)
                .json(),
            QJsonValue(true));
        QCOMPARE(readAndWrite(third), (QList<int>{401, 401}));
    }

    // After a failed sign-in in an organisation where the phone has no account, the answers
    // try the credential on its account elsewhere no more often than that account's sign-in
    // would: once its failures lock it for this address, the right PIN is refused there too,
    // whatever organisation each guess makes up.
    void answersTryNoMoreCredentialsThanTheAccountsSignIn()
    {
        const auto madeUp = [](int guess) { return u"made-up-%1"_s.arg(guess); };
        for (int guess = 0; guess < 10; ++guess) {
            const QString pin = u"5%1"_s.arg(guess, 5, 10, QLatin1Char('0'));
            QCOMPARE(signIn(roamingPhone, madeUp(guess), pin), QJsonValue(QJsonValue::Null));
            QCOMPARE(failureReason(roamingPhone, madeUp(guess), pin)[u"reason"_s].toString(),
                     u"wrong_password"_s);
        }
        QCOMPARE(signIn(roamingPhone, u"beta"_s, u"520202"_s), QJsonValue(QJsonValue::Null));
        QCOMPARE(signIn(roamingPhone, madeUp(10), u"520202"_s), QJsonValue(QJsonValue::Null));
        QCOMPARE(failureReason(roamingPhone, madeUp(10), u"520202"_s),
                 QJsonValue(QJsonObject{{u"reason"_s, u"throttled"_s}}));
    }

    // An account added by an administrator signs in once with its one-time password; that
    // session reads and writes nothing, renews nothing and reaches no stored object until the
    // password is changed, and the one-time password opens no second session from anywhere.
    // The change ends that session; the chosen password then signs in as often as needed.
    void aOneTimePasswordOpensOneSessionThatMayOnlyChangeIt()
    {
        const QString phone = u"31600000511"_s;
        addWithOneTimePassword(phone, u"Once-5111"_s);
        const QJsonValue first = signIn(phone, u"acme"_s, u"Once-5111"_s);
        QCOMPARE(first[u"password_one_time"_s].toBool(), true);
        const QString session = first[u"access_token"_s].toString();
        QVERIFY(!session.isEmpty());
        QCOMPARE(readAndWrite(session, phone), (QList<int>{403, 403}));
        QCOMPARE(signedIn(session, u"app_refresh_token"_s).status, 403);
        m_server->as(session);
        QCOMPARE(m_server->client()
                     .post(u"/storage/v1/object/report-photos/acme/511/a.jpg"_s, "x",
                           {{"Content-Type", "image/jpeg"}})
                     .status,
                 403);

        QCOMPARE(signIn(phone, u"acme"_s, u"Once-5111"_s), QJsonValue(QJsonValue::Null));
        // The session may check the password before it asks for the change, and gets no token.
        const QJsonValue checked = signedIn(session, u"app_verify_login"_s,
                                            credentials(phone, u"acme"_s, u"Once-5111"_s))
                                       .json();
        QCOMPARE(checked[u"phone"_s].toString(), phone);
        QVERIFY(!checked.toObject().contains(u"access_token"_s));

        // The one-time password, which its administrator knows, is no password of the user's own.
        QCOMPARE(changePassword(session, phone, u"Once-5111"_s, u" Once-5111 "_s).status, 400);
        QCOMPARE(changePassword(session, phone, u"Once-5111"_s, u"mine-5111"_s).json(),
                 QJsonValue(true));
        QCOMPARE(readAndWrite(session, phone), (QList<int>{401, 401}));
        QCOMPARE(signIn(phone, u"acme"_s, u"Once-5111"_s), QJsonValue(QJsonValue::Null));
        for (int signInAgain = 0; signInAgain < 2; ++signInAgain) {
            const QJsonValue own = signIn(phone, u"acme"_s, u"mine-5111"_s);
            QCOMPARE(own[u"password_one_time"_s].toBool(true), false);
            m_server->as(own[u"access_token"_s].toString());
            QCOMPARE(m_server->client().get(u"/rest/v1/logs?select=id"_s).status, 200);
        }
    }

    // The password an administrator's reset gives is one-time too: the administrator who knows
    // it keeps no working password of the user.
    void aResetGivesAOneTimePassword()
    {
        QCOMPARE(requestReset(driverPhone, u"acme"_s), u"filed"_s);
        QCOMPARE(
            reset(tokenOf(resetAdminPhone, u"acme"_s, u"group_admin"_s), driverPhone, u"NEWPASS8"_s)
                .json(),
            QJsonValue(true));
        const QJsonValue first = signIn(driverPhone, u"acme"_s, u"NEWPASS8"_s);
        QCOMPARE(first[u"password_one_time"_s].toBool(), true);
        QCOMPARE(readAndWrite(first[u"access_token"_s].toString()), (QList<int>{403, 403}));
        QCOMPARE(signIn(driverPhone, u"acme"_s, u"NEWPASS8"_s), QJsonValue(QJsonValue::Null));
    }

    // Neither the request, the list nor the reset answers a password or its hash.
    void noAnswerCarriesAPassword()
    {
        const QString admin = tokenOf(resetAdminPhone, u"acme"_s, u"group_admin"_s);
        const QByteArray hash
            = m_server->scalar(u"SELECT password FROM users WHERE phone = '%1'"_s.arg(driverPhone))
                  .toByteArray();
        m_server->client().setBearer(m_server->backend().anonKey());
        const QList<QByteArray> bodies{
            anonymous(u"app_request_password_reset"_s,
                      jsonBody({{u"p_phone"_s, driverPhone}, {u"p_company_id"_s, u"acme"_s}}))
                .body,
            anonymous(u"app_sign_in_failure_reason"_s,
                      credentials(driverPhone, u"acme"_s, u"000000"_s))
                .body,
            signedIn(admin, u"app_password_reset_requests"_s).body,
            reset(admin, driverPhone, u"NEWPASS8"_s).body};
        for (const QByteArray &body : bodies) {
            QVERIFY2(!body.contains(hash), body.constData());
            QVERIFY2(!body.contains(driverPin.toLatin1()), body.constData());
            QVERIFY2(!body.contains("NEWPASS8"), body.constData());
            QVERIFY2(!body.contains("\"password\""), body.constData());
        }
    }

    // A one-time password expires 72 hours after it was given, on the server's clock, or after
    // the hours the database's setting names. Last, since the clock stays moved.
    void oneTimePasswordsExpire()
    {
        const QStringList phones{u"31600000521"_s, u"31600000522"_s, u"31600000523"_s};
        for (const QString &phone : phones)
            addWithOneTimePassword(phone, u"Once-5200"_s);
        m_server->advanceClock(std::chrono::hours(71));
        QVERIFY(signIn(phones.at(0), u"acme"_s, u"Once-5200"_s).isObject());
        m_server->advanceClock(std::chrono::hours(2));
        QCOMPARE(signIn(phones.at(1), u"acme"_s, u"Once-5200"_s), QJsonValue(QJsonValue::Null));
        QCOMPARE(failureReason(phones.at(1), u"beta"_s, u"Once-5200"_s)[u"reason"_s].toString(),
                 u"wrong_password"_s);

        m_server->exec(u"INSERT INTO app_private.settings (name, value) "
                       "VALUES ('one_time_password_hours', '100')"_s);
        QVERIFY(signIn(phones.at(2), u"acme"_s, u"Once-5200"_s).isObject());
        m_server->exec(
            u"DELETE FROM app_private.settings WHERE name = 'one_time_password_hours'"_s);
    }
};

QTEST_GUILESS_MAIN(TestServerPasswordReset)
#include "tst_server_password_reset.moc"
