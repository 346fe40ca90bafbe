/*
 * Checks the linking of a cargo card from the screen down to the database table. One local backend
 * serves the whole class, and init() puts the table back to two known cards before each test. A
 * test builds a CardScreen, which places the real screen in a navigator and records what it
 * reports, then types, clicks or scripts a photo. The answers come over the network, so the test
 * waits for a report or an idle screen first and only then compares reports and table rows.
 */
#include "core/cargo/cargo_card_service.h"
#include "core/recognition/cargo_card_scan_service.h"
#include "fake_text_recognizer.h"
#include "local_backend.h"
#include "network_settled.h"
#include "screen_harness.h"
#include "screens/cargo/cargo_card_scan_screen.h"
#include "screens/chrome/screen_navigator.h"
#include "scripted_image_picker.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The SQL in init() spells out this company and the holder's phone, so a change here has to be
// made there too.
const QString company = u"brenmoor"_s;
const QString holderPhone = u"31644444444"_s;
const QString driverPhone = u"31655555555"_s;

// The card screen of a signed-in driver over the local backend, with card photos read by a
// scripted recogniser.
struct CardScreen
{
    ScreenHarness harness;
    QTemporaryDir folder;
    FakeTextRecognizer recognizer;
    // Has to stay below the recogniser it is built from, because members are initialised in the
    // order of their declaration.
    CargoCardScanService cardScan{recognizer};
    ScriptedImagePicker picker;
    ScreenNavigator *navigator = nullptr;
    CargoCardScanScreen *screen = nullptr;
    // Set when the screen finishes with a linked session. A finish that brings no session leaves
    // it empty, just as if the screen had not finished.
    std::optional<AuthSession> finished;
    QStringList notices;

    CardScreen(TestRoot root, const AuthSession &session)
        : harness(std::move(root))
    {
        auto stack = std::make_unique<ScreenNavigator>();
        navigator = stack.get();
        navigator->push([this, &session] {
            return std::make_unique<CargoCardScanScreen>(
                session,
                CargoCardScanScreen::Services{harness.root().cargoCards(), cardScan, picker},
                *navigator);
        });
        // push() has already built the screen, so it is on top. The cast gives null for a screen
        // of another type.
        screen = qobject_cast<CargoCardScanScreen *>(navigator->top());
        // Connected before the window is shown, so that no report of the screen can be missed.
        QObject::connect(screen, &CargoCardScanScreen::finished,
                         [this](const std::optional<AuthSession> &linked) { finished = linked; });
        QObject::connect(screen, &CargoCardScanScreen::notice,
                         [this](const QString &text, CargoCardScanScreen::NoticeTone tone) {
                             // The tone is folded into the text: a failure gets "red: " in front,
                             // others stay as they are. One comparison of strings then checks
                             // both.
                             notices.append((tone == CargoCardScanScreen::NoticeTone::failure
                                                 ? u"red: "_s
                                                 : QString())
                                            + text);
                         });
        stack->resize(420, 640);
        [[maybe_unused]] const bool shown = harness.show(std::move(stack));
    }
    void click(const QString &name) const
    {
        QTest::mouseClick(screen->findChild<QPushButton *>(name), Qt::LeftButton);
    }
    void type(const QString &number) const
    {
        // Sends one key press for each character, so the field handles the text as typed and not
        // as set by code.
        QTest::keyClicks(screen->findChild<QLineEdit *>(u"cardNumber"_s), number);
    }
    // The photo of a card whose text reads so.
    void cardPhoto(const QStringList &text)
    {
        // What the picture shows plays no part, as the text comes from the scripted recogniser.
        // The photo must be scripted before the click that asks for it.
        const QString path = folder.filePath(u"card.jpg"_s);
        QImage(8, 8, QImage::Format_RGB32).save(path, "JPEG");
        picker.answers.append({.path = path});
        recognizer.answer(u"photo"_s, text);
    }
    [[nodiscard]] bool settled() const
    {
        // Allows ten seconds, since the answer comes from the backend. An idle screen says only
        // that the work is over, so a test that expects a report waits for that as well.
        return QTest::qWaitFor([this] { return !screen->isBusy(); }, 10000);
    }
};

} // namespace

// Linking a cargo card on its screen, as a driver does it: by typing the number, by a photo,
// or by taking the card of his phone; a number the office has not entered yet becomes his card,
// while another driver's card and a text that is no card number are refused with their own
// messages.
class TestCargoCardScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    // The driver's session token, filled in by initTestCase() and sent with each root, so that the
    // backend sees the requests as his.
    QString m_token;
    const AuthSession m_driver{driverPhone, company, u"Iryna"_s, {u"driver"_s}};

    [[nodiscard]] TestRoot backendRoot() const
    {
        return TestRoot{.backend = m_backend->rootUrl(),
                        .anonKey = m_backend->anonKey(),
                        .sessionToken = m_token};
    }
    [[nodiscard]] QString scalar(const QString &sql) const
    {
        return m_backend->database().scalar(sql).toString();
    }

private Q_SLOTS:
    // Runs once before the tests. The backend must be started before anyone can sign in, and the
    // text in why tells the reason when either step fails.
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"cargo_card_screen"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        // The holder is signed in only so that he exists as a user; his token is not kept. The
        // token kept is the driver's.
        QVERIFY(!m_backend->signInNewUser(holderPhone, company, u"driver"_s).isEmpty());
        m_token = m_backend->signInNewUser(driverPhone, company, u"driver"_s);
        QVERIFY(!m_token.isEmpty());
    }
    // Runs before each test and each data row, since linking changes the table. One card belongs
    // to another driver and one has no driver yet; the card counts in typedNumbers start from
    // these two.
    void init()
    {
        QVERIFY(m_backend->database().exec(u"DELETE FROM cargo_cards"_s));
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO cargo_cards (card_number, driver_phone, driver_name, company_id) "
            "VALUES ('CC31644444444', '31644444444', 'Petro', 'brenmoor'), "
            "('CARD0002', NULL, NULL, 'brenmoor')"_s));
    }

    void typedNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("linked");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<int>("cards");
        // Spaces and case do not matter: "cc 3164 4444 444" stands for CC31644444444, the holder's
        // card. It is refused and the table keeps its two rows.
        QTest::newRow("another driver's card")
            << u"cc 3164 4444 444"_s << QString()
            << QStringList{u"red: Картка вже прив'язана до іншого водія"_s} << 2;
        // The spaces are dropped, giving CC1234567890. No such card exists, so it is added as the
        // third row.
        QTest::newRow("a number nobody entered yet")
            << u"CC 1234 5678 90"_s << u"CC1234567890"_s << QStringList() << 3;
        QTest::newRow("a text that is no card number")
            << u"my card, please"_s << QString()
            << QStringList{u"red: Картку з таким номером не знайдено"_s} << 2;
        // The outer spaces go and the letters are raised, which gives CARD0002. The existing row
        // is linked, so the count stays at two.
        QTest::newRow("a free card, typed in lower case")
            << u" card0002 "_s << u"CARD0002"_s << QStringList() << 2;
    }
    void typedNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, linked);
        QFETCH(QStringList, notices);
        QFETCH(int, cards);
        CardScreen card(backendRoot(), m_driver);
        card.type(typed);
        card.click(u"confirmNumber"_s);
        QVERIFY(card.settled());
        // Waits for whichever comes first, a linked session or a notice, so a row that expects one
        // fails at once when it gets the other.
        QVERIFY(QTest::qWaitFor([&] { return card.finished || !card.notices.isEmpty(); }, 10000));
        QCOMPARE(card.notices, notices);
        QCOMPARE(card.finished ? card.finished->cargoCard()->cardNumber : QString(), linked);
        QCOMPARE(scalar(u"SELECT count(*) FROM cargo_cards"_s), QString::number(cards));
        // Whatever was typed, the holder must still have his card.
        QCOMPARE(scalar(u"SELECT driver_phone FROM cargo_cards WHERE card_number = "
                        "'CC31644444444'"_s),
                 holderPhone);
    }

    void anEmptyNumberDoesNothing()
    {
        CardScreen card(backendRoot(), m_driver);
        // Blanks alone count as an empty number.
        card.type(u"   "_s);
        card.click(u"confirmNumber"_s);
        QVERIFY(!card.screen->isBusy());
        // Lets the network come to rest first, as a request sent by mistake would show its effect
        // only after its answer.
        QVERIFY(networkSettles(card.harness.root()));
        QVERIFY(card.notices.isEmpty() && !card.finished);
    }

    void aCardPhoto_data()
    {
        QTest::addColumn<QStringList>("text");
        QTest::addColumn<QString>("linked");
        QTest::addColumn<QStringList>("notices");
        // The number is taken from behind the equals sign of "CARDNUMBER=CARD0002"; the other line
        // is ignored.
        QTest::newRow("read and linked") << QStringList{u"Cargo pass"_s, u"CARDNUMBER=CARD0002"_s}
                                         << u"CARD0002"_s << QStringList();
        QTest::newRow("no number on it")
            << QStringList{u"Welcome aboard"_s} << QString()
            << QStringList{u"Не знайдено номер. Сфотографуйте QR або CC… на картці."_s};
    }
    void aCardPhoto()
    {
        QFETCH(QStringList, text);
        QFETCH(QString, linked);
        QFETCH(QStringList, notices);
        CardScreen card(backendRoot(), m_driver);
        card.cardPhoto(text);
        card.click(u"galleryCard"_s);
        QVERIFY(QTest::qWaitFor([&] { return card.finished || !card.notices.isEmpty(); }, 10000));
        QCOMPARE(card.notices, notices);
        QCOMPARE(card.finished ? card.finished->cargoCard()->cardNumber : QString(), linked);
        // The gallery button must ask for the gallery, with a quality of 90, and the card is read
        // with the automatic layout.
        QCOMPARE(card.picker.requests.first().source, ImageSource::gallery);
        QCOMPARE(card.picker.requests.first().quality, 90);
        QCOMPARE(int(card.recognizer.readings.first().layout), int(TextLayout::automatic));
    }

    void aCancelledPhotoSaysNothing()
    {
        CardScreen card(backendRoot(), m_driver);
        // The picker has no answer scripted, which makes this a cancelled pick. Unlike the cargo
        // scan button, the card screen reports nothing then.
        card.click(u"scanCard"_s);
        QVERIFY(card.settled());
        QVERIFY(networkSettles(card.harness.root()));
        QVERIFY(card.notices.isEmpty() && !card.finished);
        QCOMPARE(card.picker.requests.first().source, ImageSource::camera);
    }

    void theAutomaticCardIsTheDriversPhone()
    {
        CardScreen card(backendRoot(), m_driver);
        QCOMPARE(card.screen->findChild<QPushButton *>(u"automaticCard"_s)->text(),
                 u"Автовидача CC{телефон}"_s);
        // The session of this driver has no card, so there is no label for one.
        QVERIFY(!card.screen->findChild<QLabel *>(u"currentCard"_s));
        card.click(u"automaticCard"_s);
        QVERIFY(QTest::qWaitFor([&] { return card.finished.has_value(); }, 10000));
        // The number is made of CC and the driver's own phone: CC31655555555. The new row also
        // takes his name from the session.
        QCOMPARE(card.finished->cargoCard()->cardNumber, u"CC"_s + driverPhone);
        QCOMPARE(scalar(u"SELECT driver_name FROM cargo_cards WHERE card_number = 'CC"_s
                        + driverPhone + u"'"_s),
                 u"Iryna"_s);
    }

    void theCurrentCardIsShown()
    {
        // m_driver itself stays without a card. The table does not link CARD0002 to the driver, so
        // the label can only come from the session.
        const AuthSession withCard
            = m_driver.withCargoCard(CargoCard{.cardNumber = u"CARD0002"_s}, std::nullopt);
        CardScreen card(backendRoot(), withCard);
        const auto *current = card.screen->findChild<QLabel *>(u"currentCard"_s);
        QVERIFY(current);
        QCOMPARE(current->text(), u"Поточна картка: CARD0002"_s);
    }
};

QTEST_MAIN(TestCargoCardScreen)
#include "tst_cargo_card_screen.moc"
