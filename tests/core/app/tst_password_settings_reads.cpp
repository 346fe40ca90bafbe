/*
 * Drives the password settings controller against an HTTP server with scripted replies and checks
 * what a failed read leaves behind. A fresh server and application root surround each data row, so
 * recorded requests and posted notices do not carry over. Each test sets the default reply, builds
 * a controller over the root's services and follows the outcome through signal spies: one on the
 * notices, one on the list of reset requests.
 */
#include "core/app/controller_services.h"
#include "core/app/password_settings_controller.h"
#include "core/platform/notices.h"
#include "scripted_http_server.h"
#include "test_root.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const AuthSession administrator(u"31611800001"_s, u"brenmoor"_s, u"Olga"_s, {u"group_admin"_s});

} // namespace

// The password settings against a scripted backend: a read the backend does not answer is
// not taken for an answer, neither for a wrong current code nor for no reset requests.
class TestPasswordSettingsReads : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> m_server;
    // Built with the server's address, so it is created after the server and released before it.
    std::unique_ptr<AppRoot> m_root;

    // Keeps the last path segment of each recorded request, so "/a/b" gives "b"; procedures are
    // compared by name, whatever the path before it.
    [[nodiscard]] QStringList proceduresCalled() const
    {
        QStringList called;
        for (const RecordedRequest &request : m_server->requests())
            called.append(request.path().section(u'/', -1));
        return called;
    }

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        m_root = TestRoot{.backend = m_server->baseUrl(), .anonKey = u"anon-key"_s}.build();
    }
    void cleanup()
    {
        m_root.reset();
        m_server.reset();
    }

    void aCheckOfTheCurrentCodeThatFailsIsNoWrongCode_data()
    {
        QTest::addColumn<ScriptedReply>("check");
        QTest::addColumn<QString>("notice");
        QTest::newRow("the backend fails")
            << ScriptedReply::serverError() << u"Помилка збереження — спробуйте пізніше"_s;
        // The backend answers null for a code that does not match.
        QTest::newRow("a wrong code")
            << ScriptedReply::json(200, "null") << u"Невірний поточний код"_s;
    }
    void aCheckOfTheCurrentCodeThatFailsIsNoWrongCode()
    {
        QFETCH(ScriptedReply, check);
        QFETCH(QString, notice);
        // One reply serves all requests, so a save that went on past the check would still reach
        // the server and show up among the recorded calls.
        m_server->setDefaultReply(check);
        PasswordSettingsController controller(ControllerServices::passwordSettings(*m_root),
                                              administrator);
        // Connected before save, so that a notice posted during the call itself is counted too.
        QSignalSpy notices(&m_root->notices(), &Notices::posted);

        controller.save(u"1234"_s, u"5678"_s, u"5678"_s, false, MessengerChannel::whatsapp);
        QTRY_VERIFY(!controller.isBusy());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), notice);
        // Nothing is changed without a check that passed.
        QVERIFY(!proceduresCalled().contains(u"app_set_password"_s));
    }

    void resetRequestsThatCannotBeReadStayShown()
    {
        m_server->setDefaultReply(ScriptedReply::json(
            200, R"([{"phone":"31611800002","company_id":"brenmoor","display_name":"Ivan"}])"));
        PasswordSettingsController controller(ControllerServices::passwordSettings(*m_root),
                                              administrator);
        QSignalSpy changed(&controller, &PasswordSettingsController::resetRequestsChanged);
        QSignalSpy notices(&m_root->notices(), &Notices::posted);
        controller.reloadResetRequests();
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(controller.resetRequests().size(), 1);

        // The first read filled the list; the second fails, and neither the list nor the count of
        // change signals may move.
        m_server->setDefaultReply(ScriptedReply::serverError());
        controller.reloadResetRequests();
        // The notice marks the end of the second read; without waiting for it, the unchanged
        // counts below would prove nothing.
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), u"Не вдалося завантажити дані"_s);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(controller.resetRequests().size(), 1);
        QCOMPARE(controller.resetRequests().first().name, u"Ivan"_s);
    }
};

QTEST_GUILESS_MAIN(TestPasswordSettingsReads)
#include "tst_password_settings_reads.moc"
