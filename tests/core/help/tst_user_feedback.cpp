/*
 * Runs the feedback controller against an in-memory sender and checks both the stored feedback row
 * and the outcome signalled. Before each test init() makes a new sender and version, form() builds
 * a controller on them, and submitted() sends a message and waits for the finished signal. The
 * controller writes to the same sender object the test holds, so the test can read the row or set
 * a refusal directly.
 */
#include "core/help/user_feedback_controller.h"
#include "core/platform/installed_version_channel.h"
#include "core/update/app_version.h"
#include "memory_chat_sender.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// QSignalSpy keeps signal arguments as QVariant, and submitted() takes the outcome back out of one
// by this type.
Q_DECLARE_METATYPE(UserFeedbackController::Outcome)

// The feedback form's logic: what a message sends, with which category, and how a refusal or
// a blank message ends.
class TestUserFeedback : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryChatSender> m_backend;
    // Declared before m_version, which is built on it, so it is destroyed after it.
    CompiledVersionChannel m_channel{u"1.0.30"_s, 7};
    std::unique_ptr<AppVersion> m_version;

    std::unique_ptr<UserFeedbackController> form()
    {
        return std::make_unique<UserFeedbackController>(
            u"+31 6 1234"_s, u"acme"_s,
            UserFeedbackController::Services{*m_backend, *m_version, u"windows 11"_s});
    }

    static UserFeedbackController::Outcome submitted(UserFeedbackController &controller,
                                                     const QString &message)
    {
        // The spy must exist before submit(), since the signal can come during that call. For the
        // same reason wait() is used only when nothing has arrived yet: it waits for a further
        // signal and would time out.
        QSignalSpy finished(&controller, &UserFeedbackController::finished);
        controller.submit(message);
        if (finished.isEmpty() && !finished.wait(5000))
            return UserFeedbackController::Outcome(-1);
        return finished.first().first().value<UserFeedbackController::Outcome>();
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so stored rows and a set
    // feedbackFails do not carry over.
    void init()
    {
        m_backend = std::make_unique<MemoryChatSender>();
        m_version = std::make_unique<AppVersion>(m_channel);
    }

    void theCategoriesAreThree()
    {
        QStringList keys;
        for (const auto &category : UserFeedbackController::categories())
            keys << category.key;
        QCOMPARE(keys, (QStringList{u"bug"_s, u"request"_s, u"suggestion"_s}));
    }

    void aMessageSends_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("category");
        // An empty choice means chooseCategory() is not called, which shows the controller's own
        // default.
        QTest::newRow("untouched: bug") << QString() << u"bug"_s;
        QTest::newRow("an idea") << u"suggestion"_s << u"suggestion"_s;
    }
    void aMessageSends()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, category);
        const auto controller = form();
        if (!chosen.isEmpty())
            controller->chooseCategory(chosen);
        QCOMPARE(submitted(*controller, u"  The gate button hangs \n"_s),
                 UserFeedbackController::Outcome::sent);
        QCOMPARE(m_backend->feedback.size(), 1);
        const auto &row = m_backend->feedback.first();
        QCOMPARE(row.category, category);
        QCOMPARE(row.message, u"The gate button hangs"_s);
        QCOMPARE(row.driverPhone, u"+31 6 1234"_s);
        QCOMPARE(row.companyId, u"acme"_s);
        QCOMPARE(row.deviceInfo, u"windows 11"_s);
        QCOMPARE(row.appVersion, m_version->label());
        QVERIFY(!controller->sending());
    }

    void aBlankMessageSendsNothing()
    {
        const auto controller = form();
        QCOMPARE(submitted(*controller, u"  \n "_s), UserFeedbackController::Outcome::emptyMessage);
        QVERIFY(m_backend->feedback.isEmpty());
    }

    void aRefusedSendKeepsTheCategory()
    {
        m_backend->feedbackFails = true;
        const auto controller = form();
        controller->chooseCategory(u"request"_s);
        QCOMPARE(submitted(*controller, u"help"_s), UserFeedbackController::Outcome::failed);
        QCOMPARE(controller->category(), u"request"_s);
        QVERIFY(!controller->sending());
    }
};

// finished.wait() runs an event loop, which needs the application object this main creates.
QTEST_GUILESS_MAIN(TestUserFeedback)
#include "tst_user_feedback.moc"
