/*
 * Checks how a signed-in session is turned into bytes, read back, and given to a newly started
 * window. The first tests take a session and its endpoint through handedForm and fromHandedForm,
 * including forms that must read as no session. The later ones look at the start that windowStart
 * prepares from those bytes, and run a real shell to see that the input arrives and ends.
 */
#include "core/auth/auth_session.h"
#include "core/platform/process_control.h"
#include "core/session/session_handover.h"
#include "services/rest/supabase_endpoint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as an empty string, just like an empty file.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The session a window hands to a window it opens: its form, what reads as none, and the way it
// travels, on the new program's standard input only.
class TestSessionHandover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theHandedFormCarriesTheTokenAndTheContext()
    {
        SupabaseEndpoint endpoint(u"http://127.0.0.1:1"_s, u"anon"_s);
        const QDateTime expiry = QDateTime::fromSecsSinceEpoch(1900000000);
        endpoint.setSessionToken(SessionToken{u"token"_s, expiry});
        // The context differs from the account's own company: home is acme, the current company
        // beta. A form that carried only the home company would fail the check on beta below.
        const AuthSession session
            = AuthSession(u"31611000001"_s, u"acme"_s, u"Ada"_s, {u"group_admin"_s, u"driver"_s},
                          {.linkedGroups = {u"beta"_s}})
                  .withContext({.companyId = u"beta"_s, .activeRole = u"driver"_s});

        const std::optional<SessionKeeper::Kept> handed
            = SessionHandover::fromHandedForm(SessionHandover::handedForm(session, endpoint));

        QVERIFY(handed);
        QCOMPARE(handed->session, StoredSession::of(session));
        QCOMPARE(handed->session.companyId, u"beta"_s);
        QCOMPARE(handed->token->token, u"token"_s);
        QCOMPARE(handed->token->expiresAt, expiry);
    }

    // The empty form is what windowStart takes as "none", so without a token the new window gets
    // neither input nor switch.
    void withoutATokenNothingIsHanded()
    {
        const SupabaseEndpoint endpoint(u"http://127.0.0.1:1"_s, u"anon"_s);
        const AuthSession session(u"31611000001"_s, u"acme"_s, u"Ada"_s, {u"planner"_s});
        QVERIFY(SessionHandover::handedForm(session, endpoint).isEmpty());
    }

    // A form counts only if it is a JSON object whose "token" is an object holding a string
    // "token". The number 42 is not turned into text, and a session by itself is not enough.
    void whatHoldsNoTokenIsNoHandedSession_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("no JSON") << QByteArray("token=abc");
        QTest::newRow("a list") << QByteArray(R"([{"token":"abc"}])");
        QTest::newRow("a session without a token")
            << QByteArray(R"({"session":{"phone":"316","companyId":"acme"}})");
        QTest::newRow("a token of the wrong type") << QByteArray(R"({"token":{"token":42}})");
        QTest::newRow("a token that is no object") << QByteArray(R"({"token":"abc"})");
    }
    void whatHoldsNoTokenIsNoHandedSession()
    {
        QFETCH(QByteArray, form);
        QVERIFY(!SessionHandover::fromHandedForm(form));
    }

    // Only the token decides whether there is a session; other fields fall back one by one. Here
    // the number 316 does not become a phone and the text "planner" does not become a list of
    // roles, so the company alone remains.
    void fieldsOfTheWrongTypeReadAsDefaults()
    {
        const std::optional<SessionKeeper::Kept> handed = SessionHandover::fromHandedForm(
            R"({"token":{"token":"abc","expiresAt":7},
                "session":{"phone":316,"companyId":"acme","activeRole":["x"],"roles":"planner"}})");
        QVERIFY(handed);
        QCOMPARE(handed->token->token, u"abc"_s);
        QVERIFY(!handed->token->expiresAt.isValid());
        QCOMPARE(handed->session, StoredSession{.companyId = u"acme"_s});
    }

    void theSessionGoesOnTheInputAndTheSwitchSaysSo_data()
    {
        QTest::addColumn<QByteArray>("handed");
        QTest::addColumn<QStringList>("arguments");
        // windowStart does not look into the bytes: "{}" holds no token, yet it is passed on and
        // announced by the switch.
        QTest::newRow("a session")
            << QByteArray("{}") << QStringList{u"--desk-module=map"_s, u"--session-on-stdin"_s};
        QTest::newRow("none") << QByteArray() << QStringList{u"--desk-module=map"_s};
    }
    void theSessionGoesOnTheInputAndTheSwitchSaysSo()
    {
        QFETCH(QByteArray, handed);
        QFETCH(QStringList, arguments);

        const ProcessControl::Start start
            = SessionHandover::windowStart(u"/opt/trabbet"_s, u"--desk-module=map"_s, handed);

        QCOMPARE(start.program, u"/opt/trabbet"_s);
        QCOMPARE(start.arguments, arguments);
        QCOMPARE(start.workingDirectory, QDir::currentPath());
        QCOMPARE(start.input, handed);
    }

    // A started program reads the input on its standard input and then its end, without
    // anybody writing to it after the start.
    void theInputReachesTheStartedProgramThroughAPipe()
    {
        const QTemporaryDir folder;
        const QString copy = folder.filePath(u"input"_s);
        SystemProcessControl processes;
        QString error;

        // With "sh -c" the first argument after the script becomes $0, here the path of the copy.
        // cat ends only when its input ends, and the rename comes after it, so the file appears
        // under its final name only once it is complete.
        const bool started = processes.startDetached(
            {u"/bin/sh"_s,
             {u"-c"_s, uR"(cat > "$0.part" && mv "$0.part" "$0")"_s, copy},
             folder.path(),
             "a handed session"},
            &error);

        QVERIFY2(started, qPrintable(error));
        // A detached program reports no end to the test, so the appearance of the file is the
        // signal to read it.
        QTRY_VERIFY(QFile::exists(copy));
        QCOMPARE(fileText(copy), u"a handed session"_s);
    }
};

QTEST_GUILESS_MAIN(TestSessionHandover)
#include "tst_session_handover.moc"
