/*
 * Works the driver's help cards, the FAQ assistant and the feedback form as pages on a navigator.
 * pushOnStack lays the page under test over a blank one and gives back its widget, so a page that
 * closes itself shows as a fall in the navigator's depth from 2 to 1. Feedback goes to a backend
 * in memory, which can be told to refuse it, and the messages to the user are read from the
 * notices of the root.
 */
#include "core/app/app_root.h"
#include "core/app/workspace_controller_services.h"
#include "core/help/driver_help_items.h"
#include "core/platform/notices.h"
#include "memory_chat_sender.h"
#include "screen_harness.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/help/driver_help_screen.h"
#include "screens/help/help_faq_chat_screen.h"
#include "screens/help/user_feedback_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString guide = u"https://guide.test/start.html"_s;

} // namespace

// The driver's help, its FAQ assistant and the feedback form, as a driver works them.
class TestHelpScreens : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemoryChatSender> m_backend;
    std::unique_ptr<ScreenHarness> m_harness;
    // Borrowed: the harness owns the navigator once it is shown. Valid from pushOnStack until
    // cleanup, and not to be used between tests.
    ScreenNavigator *m_navigator = nullptr;

    // The navigator shown, with a first page under the screen pushed on it.
    template<typename Build> QWidget *pushOnStack(Build build)
    {
        auto navigator = std::make_unique<ScreenNavigator>();
        m_navigator = navigator.get();
        // The blank page gives the page above it something to return to.
        m_navigator->push([] { return std::make_unique<QWidget>(); });
        // The member is set before this push, because the builders reach the navigator through it.
        m_navigator->push(build);
        if (!m_harness->show(std::move(navigator)))
            return nullptr;
        // Pages are numbered from the bottom, so with two of them the tested page has index 1.
        return m_navigator->widget(m_navigator->depth() - 1);
    }

    QWidget *feedbackScreen()
    {
        AppRoot &root = m_harness->root();
        // The builder is made before pushOnStack sets m_navigator, so it takes the address of the
        // member and reads the pointer when it runs. A copy taken here would be null or left from
        // an earlier test.
        ScreenNavigator **navigator = &m_navigator;
        return pushOnStack([&root, navigator] {
            return std::make_unique<UserFeedbackScreen>(
                u"+31 6 1234"_s, u"acme"_s,
                UserFeedbackScreen::Services{ControllerServices::userFeedback(root),
                                             root.notices()},
                **navigator);
        });
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_shared<MemoryChatSender>();
        m_harness = std::make_unique<ScreenHarness>(TestRoot{.dataSender = m_backend});
    }
    void cleanup() { m_harness.reset(); }

    void theAssistantFindsTheCmrCard()
    {
        QWidget *shown = pushOnStack([this] {
            return std::make_unique<HelpFaqChatScreen>(DriverHelpItems::all(guide), *m_navigator);
        });
        QVERIFY(shown);
        auto *faq = qobject_cast<HelpFaqChatScreen *>(shown);
        // The assistant's greeting is already there. A question adds itself and its answer, which
        // makes three texts.
        QCOMPARE(faq->shownTexts().size(), 1);
        auto *field = faq->findChild<QLineEdit *>(u"faqField"_s);
        QTest::keyClicks(field, u"CMR"_s);
        QTest::keyClick(field, Qt::Key_Return);
        const QStringList texts = faq->shownTexts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.at(1), u"CMR"_s);
        // The card at index 5 is the one about the CMR; the answer is its title, a blank line and
        // its body.
        const FaqItem cmr = DriverHelpItems::all(guide).at(5);
        QCOMPARE(texts.at(2), cmr.title + u"\n\n"_s + cmr.body);
        QCOMPARE(field->text(), QString());

        // No card matches this, so the assistant falls back to the text that points to the
        // feedback form.
        QTest::keyClicks(field, u"x"_s);
        QTest::mouseClick(faq->findChild<QPushButton *>(u"faqSend"_s), Qt::LeftButton);
        QCOMPARE(faq->shownTexts().last(),
                 u"Не знайшов у довідці. Спробуйте інші слова або ☰ → «Написати нам»."_s);
    }

    void theHelpOpensItsCardsAndTheAssistant()
    {
        int opened = 0;
        QWidget *shown = pushOnStack([this, &opened] {
            return std::make_unique<DriverHelpScreen>(guide, *m_navigator, [&opened] { ++opened; });
        });
        QVERIFY(shown);
        QVERIFY(shown->findChild<QLabel *>(u"helpNote"_s)->text().endsWith(guide));
        const auto titles = shown->findChildren<QToolButton *>(u"helpCardTitle"_s);
        // Titles and bodies are two lists in the same order, so index 5 in both means the same
        // card.
        const auto bodies = shown->findChildren<QLabel *>(u"helpCardBody"_s);
        QCOMPARE(titles.size(), 14);
        QVERIFY(!bodies.at(5)->isVisible());
        QTest::mouseClick(titles.at(5), Qt::LeftButton);
        QVERIFY(bodies.at(5)->isVisible());
        QTest::mouseClick(shown->findChild<QPushButton *>(u"helpAsk"_s), Qt::LeftButton);
        // The screen does not open the assistant itself but calls the function it was given, which
        // here just counts.
        QCOMPARE(opened, 1);
    }

    void aBlankFeedbackIsRefused()
    {
        QWidget *shown = feedbackScreen();
        QVERIFY(shown);
        QSignalSpy notices(&m_harness->root().notices(), &Notices::posted);
        // Three spaces are not a message. The refusal happens before anything is sent, so the
        // notice can be counted without a wait.
        QTest::keyClicks(shown->findChild<QPlainTextEdit *>(u"feedbackMessage"_s), u"   "_s);
        QTest::mouseClick(shown->findChild<QPushButton *>(u"feedbackSend"_s), Qt::LeftButton);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), u"Напишіть повідомлення"_s);
        QVERIFY(m_backend->feedback.isEmpty());
    }

    void feedbackIsSentAndClosesTheForm_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("notice");
        QTest::newRow("stored") << false << u"✅ Дякуємо! Ми отримали ваше повідомлення."_s;
        QTest::newRow("refused") << true << u"❌ Не вдалося надіслати. Спробуйте пізніше."_s;
    }
    void feedbackIsSentAndClosesTheForm()
    {
        QFETCH(bool, refused);
        QFETCH(QString, notice);
        m_backend->feedbackFails = refused;
        QWidget *shown = feedbackScreen();
        QVERIFY(shown);
        QSignalSpy notices(&m_harness->root().notices(), &Notices::posted);
        const auto categories = shown->findChildren<QPushButton *>(u"feedbackCategory"_s);
        QCOMPARE(categories.size(), 3);
        // The third category is the one sent as "suggestion".
        QTest::mouseClick(categories.at(2), Qt::LeftButton);
        QVERIFY(categories.at(2)->property("chosen").toBool());
        QTest::keyClicks(shown->findChild<QPlainTextEdit *>(u"feedbackMessage"_s), u"Dark map"_s);
        QTest::mouseClick(shown->findChild<QPushButton *>(u"feedbackSend"_s), Qt::LeftButton);
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), notice);
        // The backend records the attempt in both rows, so the refused one too shows what was
        // sent.
        QCOMPARE(m_backend->feedback.size(), 1);
        QCOMPARE(m_backend->feedback.first().category, u"suggestion"_s);
        // Stored feedback closes the form and leaves the blank page, depth 1. After a refusal the
        // form stays, depth 2.
        QTRY_COMPARE(m_navigator->depth(), refused ? 2 : 1);
        // The text is read only in this case, since a form that was closed may no longer exist.
        if (refused)
            QCOMPARE(shown->findChild<QPlainTextEdit *>(u"feedbackMessage"_s)->toPlainText(),
                     u"Dark map"_s);
    }
};

QTEST_MAIN(TestHelpScreens)
#include "tst_help_screens.moc"
