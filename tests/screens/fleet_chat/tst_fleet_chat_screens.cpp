/*
 * Runs the fleet chat screen and its settings panel in a harness window over a chat backend in
 * memory, so a test can prepare a thread, a company profile or a failure and later read what was
 * posted or saved. A new backend, root and navigator are built before each test, and showChat or
 * showSettings opens a screen on that root. What the screen should find on opening must be in the
 * backend before it is shown. Input goes through widgets found by object name; loading, posting
 * and saving finish later, hence the QTRY waits.
 */
#include "core/app/reporting_controller_services.h"
#include "core/platform/notices.h"
#include "memory_chat_sender.h"
#include "screen_harness.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/fleet_chat/chat_settings_panel.h"
#include "screens/fleet_chat/fleet_chat_screen.h"
#include "scripted_http_server.h"
#include "scripted_image_picker.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The company of the sessions, the profile and the settings panel; the prepared messages repeat it
// in their thread id "acme:fleet".
const QString company = u"acme"_s;
const QString driverPhone = u"31611000001"_s;
const QString plannerPhone = u"31622000002"_s;

// The roles travel as one string, as in a user record, so a user with two roles is written
// "driver; planner".
AuthSession sessionOf(const QString &phone, const QString &roles)
{
    return AuthSession::fromUserMap(company, phone, {{u"name"_s, u"Dan"_s}, {u"roles"_s, roles}});
}

// The legal name and the report rules have nothing to do with the chat. They are filled so that
// the save test can see them come back unchanged.
CompanyProfile profileWith(const ChatConfig &chat)
{
    CompanyProfile profile;
    profile.companyId = company;
    profile.legalName = u"Acme Haulage"_s;
    profile.reportRulesJson = u"{\"version\":3}"_s;
    profile.chatConfigJson = chat.toJsonString();
    return profile;
}

// Reads the chips from the widgets and not from the controller, so a test sees what the user sees,
// the "+" and the "✕" included.
QStringList chipTexts(const QWidget &panel)
{
    QStringList texts;
    for (const QToolButton *chip : panel.findChildren<QToolButton *>(u"plannerChip"_s))
        texts << chip->text();
    return texts;
}

} // namespace

// The fleet chat screen and its settings panel over a chat backend in memory.
class TestFleetChatScreens : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemoryChatSender> m_backend;
    std::unique_ptr<ScreenHarness> m_harness;
    // Screens shown in the harness keep a raw pointer to it. It is declared after the harness, so
    // plain member destruction would free it first; cleanup sets the order instead.
    std::unique_ptr<ScreenNavigator> m_navigator;
    // Lives as long as the fixture, and screens get its address. A test fills the answers before
    // it calls pickPhoto; init empties them so that none is left for the next test.
    ScriptedImagePicker m_picker;
    // Holds the pictures written by photoFile and removes them with the fixture.
    QTemporaryDir m_files;

    // Gives a borrowed pointer, or null when the harness cannot show the screen, so callers verify
    // it first. The planning argument switches the composer to posting tasks.
    FleetChatScreen *showChat(const AuthSession &session, bool planning = false)
    {
        AppRoot &root = m_harness->root();
        auto screen = std::make_unique<FleetChatScreen>(
            session, planning,
            FleetChatScreen::Services{ControllerServices::fleetChat(root), root.notices(),
                                      &m_picker},
            m_navigator.get());
        // Taken before the move, because the unique_ptr is empty afterwards.
        FleetChatScreen *shown = screen.get();
        if (!m_harness->show(std::move(screen)))
            return nullptr;
        return shown;
    }

    // Works like showChat: the pointer is borrowed and is null if the panel could not be shown.
    // The panel starts to load by itself, so tests wait for loading to end before they touch it.
    ChatSettingsPanel *showSettings()
    {
        AppRoot &root = m_harness->root();
        auto panel = std::make_unique<ChatSettingsPanel>(
            company,
            ChatSettingsPanel::Services{ControllerServices::chatSettings(root), root.notices()});
        ChatSettingsPanel *shown = panel.get();
        return m_harness->show(std::move(panel)) ? shown : nullptr;
    }

    // Writes a real small PNG, so the path given to the picker leads to a file that can be opened
    // and decoded as an image.
    QString photoFile(const QString &name)
    {
        const QString path = m_files.filePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(path, "PNG");
        return path;
    }

private Q_SLOTS:
    // The root and the test share one backend object: flags and data set through m_backend take
    // effect in the running screen, and what the screen sends can be read back from it.
    void init()
    {
        m_backend = std::make_shared<MemoryChatSender>();
        m_harness = std::make_unique<ScreenHarness>(TestRoot{.dataSender = m_backend});
        m_navigator = std::make_unique<ScreenNavigator>();
        m_picker.answers.clear();
    }
    // The harness goes first, because the screen it shows still points at the navigator.
    void cleanup()
    {
        m_harness.reset();
        m_navigator.reset();
    }

    void aDriverPostsATextAndAPhoto()
    {
        FleetChatScreen *chat = showChat(sessionOf(driverPhone, u"driver"_s));
        QVERIFY(chat);
        // The first read runs on its own after the screen is shown, so the composer is judged only
        // once it has ended.
        QTRY_VERIFY(!chat->controller().loading());
        auto *field = chat->findChild<QPlainTextEdit *>(u"chatField"_s);
        auto *send = chat->findChild<QPushButton *>(u"chatSend"_s);
        QVERIFY(field->isEnabled());
        QCOMPARE(field->placeholderText(), u"Повідомлення або підпис до фото…"_s);
        QTest::keyClicks(field, u"At the gate"_s);
        QTest::mouseClick(send, Qt::LeftButton);
        // The bubble comes after the post has gone through the backend. By then the field must be
        // empty, ready for the next message.
        QTRY_COMPARE(chat->bubbles().size(), 1);
        QCOMPARE(field->toPlainText(), QString());

        m_picker.answers = {PickedImage{.path = photoFile(u"seal.png"_s)}};
        // pickPhoto is a coroutine; launch starts it without waiting for its end, so the next line
        // polls until the photo is pending.
        launch(chat->pickPhoto(ImageSource::gallery));
        QTRY_COMPARE(chat->controller().pendingPhotos().size(), 1);
        QCOMPARE(m_picker.requests.first().quality, FleetChatScreen::photoQuality);
        auto *pending = chat->findChild<QWidget *>(u"pendingPhotos"_s);
        QVERIFY(pending->isVisible());
        QCOMPARE(pending->findChildren<QToolButton *>(u"pendingPhoto"_s).size(), 1);
        // The field is empty here: a pending photo alone is enough to send.
        QTest::mouseClick(send, Qt::LeftButton);
        QTRY_COMPARE(chat->bubbles().size(), 2);
        QVERIFY(!pending->isVisible());

        // The thread of the backend is checked apart from the bubbles, to show that the two posts
        // were really sent, in order and with the right types.
        QCOMPARE(m_backend->thread.size(), 2);
        QCOMPARE(m_backend->thread.at(0).messageType, u"text"_s);
        QCOMPARE(m_backend->thread.at(0).body, u"At the gate"_s);
        QCOMPARE(m_backend->thread.at(1).messageType, u"photo"_s);
        QCOMPARE(m_backend->thread.at(1).imageUrls.size(), 1);
        QWidget *photoBubble = chat->bubbles().at(1);
        // The photo was posted by the user of this session, so its bubble is marked as the user's
        // own.
        QVERIFY(photoBubble->property("own").toBool());
        QCOMPARE(photoBubble->findChildren<QToolButton *>(u"chatPhoto"_s).size(), 1);
        // The placeholder body shows no text of its own.
        QVERIFY(!photoBubble->findChild<QLabel *>(u"bubbleText"_s));
    }

    void aPendingPhotoIsTakenAwayByItsBadge()
    {
        FleetChatScreen *chat = showChat(sessionOf(driverPhone, u"driver"_s));
        QVERIFY(chat);
        // Two answers for two calls: the first pick gives a photo, the second fails. The failure
        // must give a notice and leave the first photo pending.
        m_picker.answers
            = {PickedImage{.path = photoFile(u"a.png"_s)}, PickedImage{.error = u"camera busy"_s}};
        launch(chat->pickPhoto(ImageSource::camera));
        QTRY_COMPARE(chat->controller().pendingPhotos().size(), 1);
        // Created after the first pick, so the one notice it counts belongs to the failed one.
        QSignalSpy notices(&m_harness->root().notices(), &Notices::posted);
        launch(chat->pickPhoto(ImageSource::camera));
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), u"Фото: camera busy"_s);
        auto *badge = chat->findChild<QToolButton *>(u"pendingPhoto"_s);
        QVERIFY(badge);
        QTest::mouseClick(badge, Qt::LeftButton);
        // Checked without a wait: removing a pending photo involves no request and is done when
        // the click returns.
        QVERIFY(chat->controller().pendingPhotos().isEmpty());
        QVERIFY(!chat->findChild<QWidget *>(u"pendingPhotos"_s)->isVisible());
    }

    void whoMayPostGetsTheComposer_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("roles");
        QTest::addColumn<bool>("groupEnabled");
        QTest::addColumn<QStringList>("planners");
        QTest::addColumn<bool>("mayPost");
        // With the group off nobody in these rows may post, not even the planner whose phone is in
        // the list of the next row.
        QTest::newRow("group off: a driver reads only")
            << driverPhone << u"driver"_s << false << QStringList{} << false;
        QTest::newRow("group off: a listed planner reads only")
            << plannerPhone << u"planner"_s << false << QStringList{plannerPhone} << false;
        QTest::newRow("planner in the list")
            << plannerPhone << u"planner"_s << true << QStringList{plannerPhone} << true;
        QTest::newRow("planner outside the list")
            << plannerPhone << u"planner"_s << true << QStringList{u"31699"_s} << false;
        // An empty list does not shut planners out; it means that no restriction was set.
        QTest::newRow("empty list: every planner")
            << plannerPhone << u"planner"_s << true << QStringList{} << true;
        // The driver role alone would allow posting, but a user who is also a planner is judged by
        // the list. It holds "31699" and not this phone, so the composer stays locked.
        QTest::newRow("driver and planner: the planner rule")
            << plannerPhone << u"driver; planner"_s << true << QStringList{u"31699"_s} << false;
    }
    void whoMayPostGetsTheComposer()
    {
        QFETCH(QString, phone);
        QFETCH(QString, roles);
        QFETCH(bool, groupEnabled);
        QFETCH(QStringList, planners);
        QFETCH(bool, mayPost);
        ChatConfig config;
        config.groupEnabled = groupEnabled;
        config.plannerPhones = planners;
        // Stored before the screen is opened, because the screen reads the profile for its config
        // on opening.
        m_backend->profile = profileWith(config);
        FleetChatScreen *chat = showChat(sessionOf(phone, roles));
        QVERIFY(chat);
        // The composer follows the config, so its state is compared after the controller holds the
        // one stored above.
        QTRY_COMPARE(chat->controller().config(), config);
        auto *field = chat->findChild<QPlainTextEdit *>(u"chatField"_s);
        QCOMPARE(field->isEnabled(), mayPost);
        QCOMPARE(chat->findChild<QPushButton *>(u"chatSend"_s)->isEnabled(), mayPost);
        QCOMPARE(chat->findChild<QToolButton *>(u"chatPhotoButton"_s)->isEnabled(), mayPost);
        // The read-only label and the composer exclude each other: one of them is always off.
        QCOMPARE(chat->findChild<QLabel *>(u"chatReadOnly"_s)->isVisible(), !mayPost);
        if (!mayPost)
            QCOMPARE(field->placeholderText(), u"Лише читання"_s);
    }

    // The composer takes several lines: Shift+Enter breaks the line, Enter sends.
    void aMessageOfSeveralLines()
    {
        FleetChatScreen *chat = showChat(sessionOf(driverPhone, u"driver"_s));
        QVERIFY(chat);
        QTRY_VERIFY(!chat->controller().loading());
        auto *field = chat->findChild<QPlainTextEdit *>(u"chatField"_s);
        QVERIFY(field);
        // The height of the empty field is the base for seeing it grow with the second line.
        const int oneLine = field->height();
        QTest::keyClicks(field, u"Gate 3 closed"_s);
        // Were this to send, the thread would hold "Gate 3 closed" alone and the body compared
        // below would not match.
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field, u"use gate 5"_s);
        QVERIFY(field->height() > oneLine);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(m_backend->thread.size(), 1);
        QCOMPARE(m_backend->thread.first().body, u"Gate 3 closed\nuse gate 5"_s);
        QTRY_COMPARE(field->toPlainText(), QString());
    }

    // What others wrote is shown as text: no markup draws, links or loads; a photo of another
    // host than the company's storage is never fetched.
    void othersWritingIsShownAsText()
    {
        // A running server with an address of its own, used as a foreign photo host. Its list of
        // requests shows whether the screen contacted it.
        ScriptedHttpServer elsewhere;
        // Rich text would draw the first word bold and try to load the local file. As plain text
        // the label keeps the string character by character.
        const QString markup = u"<b>bold</b><img src=\"file:///etc/hostname\">"_s;
        const QString photo = elsewhere.baseUrl().toString() + u"/read-receipt.png"_s;
        const ChatMessage written{.id = u"1"_s,
                                  .createdAt = m_backend->postedAt,
                                  .companyId = company,
                                  .threadId = u"acme:fleet"_s,
                                  .senderPhone = plannerPhone,
                                  .senderName = u"<i>Eve</i>"_s,
                                  .senderRole = u"driver"_s,
                                  .messageType = u"text"_s,
                                  .body = markup};
        // The second message has the same sender and body but carries the foreign photo, so the
        // text rules and the photo rule are tested in one thread.
        ChatMessage pictured = written;
        pictured.id = u"2"_s;
        pictured.messageType = u"photo"_s;
        pictured.imageUrls = {photo};
        m_backend->thread = {written, pictured};
        FleetChatScreen *chat = showChat(sessionOf(driverPhone, u"driver"_s));
        QVERIFY(chat);
        QTRY_COMPARE(chat->bubbles().size(), 2);
        QWidget *bubble = chat->bubbles().first();
        auto *text = bubble->findChild<QLabel *>(u"bubbleText"_s);
        QVERIFY(text);
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QCOMPARE(text->text(), markup);
        auto *header = bubble->findChild<QLabel *>(u"bubbleHeader"_s);
        QCOMPARE(header->textFormat(), Qt::PlainText);
        QVERIFY(header->text().startsWith(u"<i>Eve</i> · "_s));
        // The photo counts as failed although its host was never asked. Waiting for this makes
        // sure that the screen has already dealt with the photo.
        QTRY_VERIFY(chat->controller().failedPhoto(photo));
        // Leaves time for a late request to arrive; without it the zero below could be read too
        // early.
        QTest::qWait(200);
        QCOMPARE(elsewhere.requests().size(), 0);
    }

    // The same composer in planning mode: what is typed goes out as a "planning_task" with the
    // planner role, and its bubble bears the office sign.
    void aPlannerPostsATaskInPlanningMode()
    {
        FleetChatScreen *chat = showChat(sessionOf(plannerPhone, u"planner"_s), true);
        QVERIFY(chat);
        QTRY_VERIFY(!chat->controller().loading());
        auto *field = chat->findChild<QPlainTextEdit *>(u"chatField"_s);
        QCOMPARE(field->placeholderText(), u"Завдання для водія…"_s);
        QTest::keyClicks(field, u"ECT Delta, 40HC"_s);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(m_backend->thread.size(), 1);
        QCOMPARE(m_backend->thread.first().messageType, u"planning_task"_s);
        QCOMPARE(m_backend->thread.first().senderRole, u"planner"_s);
        QTRY_COMPARE(chat->bubbles().size(), 1);
        QVERIFY(chat->bubbles().first()->findChild<QLabel *>(u"officeSign"_s));
    }

    void aFailedPostKeepsTheText()
    {
        // Set before the post, not the read: the thread still loads, and only sending fails.
        m_backend->postsFail = true;
        FleetChatScreen *chat = showChat(sessionOf(driverPhone, u"driver"_s));
        QVERIFY(chat);
        QTRY_VERIFY(!chat->controller().loading());
        QSignalSpy notices(&m_harness->root().notices(), &Notices::posted);
        auto *field = chat->findChild<QPlainTextEdit *>(u"chatField"_s);
        QTest::keyClicks(field, u"hello"_s);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(),
                 u"Не вдалося надіслати — перевірте SQL 022_fleet_chat.sql"_s);
        // The text must stay and the field must be usable, so that the user can send again without
        // retyping.
        QCOMPARE(field->toPlainText(), u"hello"_s);
        QVERIFY(field->isEnabled());
    }

    void aFailedReadKeepsTheThreadAndSaysSo()
    {
        // The first read has to succeed, so that there is a bubble that the failed one could
        // wrongly remove.
        m_backend->thread = {ChatMessage{.id = u"1"_s,
                                         .createdAt = m_backend->postedAt,
                                         .companyId = company,
                                         .threadId = u"acme:fleet"_s,
                                         .senderPhone = plannerPhone,
                                         .body = u"morning"_s}};
        FleetChatScreen *chat = showChat(sessionOf(driverPhone, u"driver"_s));
        QVERIFY(chat);
        QTRY_COMPARE(chat->bubbles().size(), 1);
        // Switched on after the bubble has appeared, so just the refresh below fails.
        m_backend->threadReadFails = true;
        QTest::mouseClick(chat->findChild<QToolButton *>(u"chatRefresh"_s), Qt::LeftButton);
        QTRY_VERIFY(chat->controller().readFailed());
        QCOMPARE(chat->bubbles().size(), 1);
        QVERIFY(chat->findChild<QLabel *>(u"chatStatus"_s)->isVisible());
    }

    void aPlannerIsAddedAsDigitsOnce()
    {
        ChatSettingsPanel *settings = showSettings();
        QVERIFY(settings);
        QTRY_VERIFY(!settings->controller().loading());
        auto *phone = settings->findChild<QLineEdit *>(u"plannerPhone"_s);
        auto *add = settings->findChild<QPushButton *>(u"plannerAdd"_s);
        // The sign and the spaces are dropped: "+31 622 000 002" is kept as 31622000002. The field
        // empties when the number is accepted.
        QTest::keyClicks(phone, u"+31 622 000 002"_s);
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(phone->text(), QString());
        QTest::keyClicks(phone, u"31622000002"_s);
        QTest::mouseClick(add, Qt::LeftButton);
        // The same digits are already in the list, so the number is refused: the text stays in the
        // field and there is still one chip.
        QCOMPARE(phone->text(), u"31622000002"_s);
        QCOMPARE(chipTexts(*settings), QStringList{u"+31622000002  ✕"_s});
        // A click on the chip itself takes the planner off the list.
        QTest::mouseClick(settings->findChild<QToolButton *>(u"plannerChip"_s), Qt::LeftButton);
        QTRY_VERIFY(chipTexts(*settings).isEmpty());
    }

    void savingTheChatKeepsTheRestOfTheProfile()
    {
        // The backend stores a profile as a whole, so saving the chat must send back the other
        // fields as they were read.
        m_backend->profile = profileWith(ChatConfig{});
        AppRoot &root = m_harness->root();
        ChatSettingsPanel *settings = showSettings();
        QVERIFY(settings);
        QTRY_VERIFY(!settings->controller().loading());
        auto *name = settings->findChild<QLineEdit *>(u"chatName"_s);
        QCOMPARE(name->text(), u"Робочий чат"_s);
        // The default config has the group on, so this one click turns it off; the saved config is
        // checked for that below.
        settings->findChild<QCheckBox *>(u"chatEnabled"_s)->click();
        // Two spaces count as no name: the saved label is empty, not "  ".
        name->setText(u"  "_s);
        QSignalSpy notices(&root.notices(), &Notices::posted);
        QTest::mouseClick(settings->findChild<QPushButton *>(u"chatSave"_s), Qt::LeftButton);
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), u"✅ Налаштування чату збережено"_s);
        QCOMPARE(m_backend->savedProfiles.size(), 1);
        const CompanyProfile saved = m_backend->savedProfiles.first();
        QCOMPARE(saved.legalName, u"Acme Haulage"_s);
        QCOMPARE(saved.reportRulesJson, u"{\"version\":3}"_s);
        QVERIFY(!saved.chatConfig().groupEnabled);
        QCOMPARE(saved.chatConfig().threadLabel, QString());
        // The preferences keep a local copy under a key of the company, and it must be the same
        // JSON that the backend got.
        QCOMPARE(root.preferences().string(ChatSettingsController::localKey(company)),
                 saved.chatConfigJson);
    }

    // Without the profile the panel does not know the other fields, and saving would overwrite
    // them with blanks. So it sends nothing and posts the notice that the profile was not read.
    void aFailedProfileReadBlocksTheChatSave()
    {
        m_backend->profile = profileWith(ChatConfig{});
        m_backend->profileReadFails = true;
        AppRoot &root = m_harness->root();
        ChatSettingsPanel *settings = showSettings();
        QVERIFY(settings);
        // Loading ends after a failed read too; it does not mean that the profile arrived.
        QTRY_VERIFY(!settings->controller().loading());
        QSignalSpy notices(&root.notices(), &Notices::posted);
        QTest::mouseClick(settings->findChild<QPushButton *>(u"chatSave"_s), Qt::LeftButton);
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), CompanySettingsStore::notReadNotice());
        QVERIFY(m_backend->savedProfiles.isEmpty());
        // The chat config is still kept on the device, though nothing went to the backend.
        QVERIFY(root.preferences().string(ChatSettingsController::localKey(company)));
    }
};

QTEST_MAIN(TestFleetChatScreens)
#include "tst_fleet_chat_screens.moc"
