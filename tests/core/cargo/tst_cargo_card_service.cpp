#include "core/cargo/cargo_card_service.h"
#include "local_backend.h"
#include "services/backend/data_sender.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString company = u"brenmoor"_s;
const QString holderPhone = u"31611111111"_s;
const QString driverPhone = u"31622222222"_s;
const QString holderCard = u"CC31611111111"_s;

// A backend that knows no card and issues none, with a card-less company; or whose cards cannot
// be read. It records every card it is asked to issue or link.
class EmptyBackend final : public NeutralDataSender
{
public:
    std::optional<CargoCard> card;
    std::optional<ReadError> cardsUnreadable;
    QStringList profilesAsked;
    QStringList cardWrites;

    QCoro::Task<ReadResult<std::optional<CargoCard>>> fetchCargoCard(CargoCardQuery query) override
    {
        Q_UNUSED(query)
        co_return cardAnswer();
    }
    QCoro::Task<ReadResult<std::optional<CargoCard>>>
    fetchCargoCardByNumber(QString cardNumber) override
    {
        Q_UNUSED(cardNumber)
        co_return cardAnswer();
    }
    QCoro::Task<std::optional<CargoCard>> issueCargoCard(QString, QString, QString) override
    {
        cardWrites.append(u"issue"_s);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<CargoCard>> linkCargoCard(QString, QString, QString, QString) override
    {
        cardWrites.append(u"link"_s);
        co_return std::nullopt;
    }
    QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
    fetchCompanyProfile(QString companyId) override
    {
        profilesAsked.append(companyId);
        co_return std::nullopt;
    }

private:
    [[nodiscard]] ReadResult<std::optional<CargoCard>> cardAnswer() const
    {
        if (cardsUnreadable)
            return *cardsUnreadable;
        return card;
    }
};

// What a coroutine gives, for QCoro::waitFor, which needs a value it can make empty first.
template<typename T> QCoro::Task<std::optional<T>> optionally(Guarded<T> task)
{
    T value = co_await task;
    co_return value;
}

AuthSession enriched(CargoCardService &cards, const AuthSession &session)
{
    return *QCoro::waitFor(optionally(cards.enrichSession(session)));
}

} // namespace

// Linking a driver's cargo card on the local backend: his own card, a free one, another
// driver's, a number the office has not entered yet, another company's, a text that is no card
// number; and the fallbacks when the backend has nothing.
class TestCargoCardService : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    std::unique_ptr<AppRoot> m_root;
    std::unique_ptr<CargoCardService> m_cards;
    const AuthSession m_driver{driverPhone, company, u"Oksana"_s, {u"driver"_s}};

    [[nodiscard]] QString scalar(const QString &sql) const
    {
        return m_backend->database().scalar(sql).toString();
    }
    CargoCardService::Link link(const QString &number)
    {
        return *QCoro::waitFor(optionally(m_cards->enrichSessionWithScannedCard(number, m_driver)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"cargo_cards"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        QVERIFY(!m_backend->signInNewUser(holderPhone, company, u"driver"_s).isEmpty());
        const QString token = m_backend->signInNewUser(driverPhone, company, u"driver"_s);
        QVERIFY(!token.isEmpty());
        m_root = TestRoot{.backend = m_backend->rootUrl(),
                          .anonKey = m_backend->anonKey(),
                          .sessionToken = token}
                     .build();
        m_cards = std::make_unique<CargoCardService>(m_root->dataSender());
    }
    void init()
    {
        QVERIFY(m_backend->database().exec(u"DELETE FROM cargo_cards"_s));
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO cargo_cards (card_number, driver_phone, driver_name, company_id) "
            "VALUES ('CC31611111111', '31611111111', 'Petro', 'brenmoor'), "
            "('CARD0001', '', '', 'brenmoor')"_s));
    }

    void anotherDriversCardIsRefused()
    {
        const CargoCardService::Link answer = link(u"cc 3161 1111 111"_s.remove(u' '));
        QCOMPARE(answer.outcome, CargoCardService::LinkOutcome::refused);
        QCOMPARE(answer.session, m_driver);
        QCOMPARE(scalar(u"SELECT driver_phone FROM cargo_cards WHERE card_number = "
                        "'CC31611111111'"_s),
                 holderPhone);
    }

    void anUnknownNumberBecomesTheDriversCard()
    {
        const CargoCardService::Link answer = link(u" cc99999999 "_s);
        QCOMPARE(answer.outcome, CargoCardService::LinkOutcome::linked);
        QCOMPARE(answer.session.cargoCard()->cardNumber, u"CC99999999"_s);
        QCOMPARE(answer.session.cargoCard()->driverPhone, driverPhone);
        QCOMPARE(answer.session.cargoCardNumberHint(), u"CC99999999"_s);
        QCOMPARE(answer.session.companyProfile()->companyId, company);
        QCOMPARE(scalar(u"SELECT driver_phone || '|' || driver_name || '|' || company_id || '|' "
                        "|| status FROM cargo_cards WHERE card_number = 'CC99999999'"_s),
                 driverPhone + u"|Oksana|brenmoor|active"_s);
        // Linked once, it is his own card: linking it again changes nothing.
        QCOMPARE(link(u"CC99999999"_s).outcome, CargoCardService::LinkOutcome::linked);
        QCOMPARE(scalar(u"SELECT count(*) FROM cargo_cards"_s), u"3"_s);
    }

    void anotherCompanysCardOfTheSameNumberStaysItsOwn()
    {
        // Card numbers are kept per company: the driver's number is a card of his own company,
        // and the other company's card of that number is neither taken nor told of.
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO cargo_cards (card_number, driver_phone, driver_name, company_id) "
            "VALUES ('KES-7', NULL, NULL, 'kestrel')"_s));
        const CargoCardService::Link answer = link(u"kes-7"_s);
        QCOMPARE(answer.outcome, CargoCardService::LinkOutcome::linked);
        QCOMPARE(answer.session.cargoCard()->driverPhone, driverPhone);
        QCOMPARE(scalar(u"SELECT string_agg(coalesce(driver_phone, '-') || '|' || company_id, ' ' "
                        "ORDER BY company_id) FROM cargo_cards WHERE card_number = 'KES-7'"_s),
                 u"%1|brenmoor -|kestrel"_s.arg(driverPhone));
    }

    void aTextThatIsNoCardNumberIsNotLinked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a sentence") << u"my card please"_s;
        QTest::newRow("punctuation") << u"CC-12/345"_s;
        QTest::newRow("too short") << u"AB1"_s;
        QTest::newRow("too long") << u"CC12345678901234567890123"_s;
        QTest::newRow("blanks") << u"   "_s;
    }
    void aTextThatIsNoCardNumberIsNotLinked()
    {
        QFETCH(QString, text);
        const CargoCardService::Link answer = link(text);
        QCOMPARE(answer.outcome, CargoCardService::LinkOutcome::notACardNumber);
        QCOMPARE(answer.session, m_driver);
        QCOMPARE(scalar(u"SELECT count(*) FROM cargo_cards"_s), u"2"_s);
    }

    void aFreeCardBecomesTheDriversOwn()
    {
        const CargoCardService::Link answer = link(u"card0001"_s);
        QCOMPARE(answer.outcome, CargoCardService::LinkOutcome::linked);
        QCOMPARE(answer.session.cargoCard()->cardNumber, u"CARD0001"_s);
        QCOMPARE(answer.session.cargoCardNumberHint(), u"CARD0001"_s);
        QCOMPARE(answer.session.companyProfile()->companyId, company);
        QCOMPARE(scalar(u"SELECT driver_phone FROM cargo_cards WHERE card_number = 'CARD0001'"_s),
                 driverPhone);
    }

    void aRememberedNumberOfAnotherDriversCardIsNotHis()
    {
        // The session remembers the holder's number (a card the driver once scanned, taken by
        // someone else since): the driver gets his own card, issued now.
        const AuthSession remembering = m_driver.withCargoCard(
            CargoCard{.cardNumber = holderCard, .driverPhone = driverPhone}, std::nullopt);
        const AuthSession first = enriched(*m_cards, remembering);
        QCOMPARE(first.cargoCard()->cardNumber, u"CC"_s + driverPhone);
        QCOMPARE(first.cargoCard()->driverPhone, driverPhone);
        QCOMPARE(scalar(u"SELECT driver_phone FROM cargo_cards WHERE card_number = 'CC"_s
                        + driverPhone + u"'"_s),
                 driverPhone);

        // Once he has a card of his own, his phone finds it even with the other number hinted.
        const AuthSession again = enriched(*m_cards, remembering);
        QCOMPARE(again.cargoCard()->cardNumber, u"CC"_s + driverPhone);
        QCOMPARE(scalar(u"SELECT count(*) FROM cargo_cards"_s), u"3"_s);
    }

    void aFreeCardRememberedByNumberIsTaken()
    {
        const AuthSession remembering
            = m_driver.withCargoCard(CargoCard{.cardNumber = u"CARD0001"_s}, std::nullopt);
        QCOMPARE(enriched(*m_cards, remembering).cargoCard()->cardNumber, u"CARD0001"_s);
    }

    void withoutABackendCardTheDeviceMakesOne()
    {
        EmptyBackend empty;
        CargoCardService cards(empty);
        const AuthSession anonymous(u"+31 6 2222 2222"_s, company, {}, {u"driver"_s});
        const AuthSession local = enriched(cards, anonymous);
        QCOMPARE(local.cargoCard()->cardNumber, u"CC31622222222"_s);
        QCOMPARE(local.cargoCard()->status, u"active"_s);
        QCOMPARE(local.cargoCardNumberHint(), u"CC31622222222"_s);
        QCOMPARE(local.companyProfile()->companyId, company);
        QCOMPARE(local.companyProfile()->preferredMessenger, u"whatsapp"_s);
    }

    // The driver may hold a card the backend could not tell of: none is issued beside it.
    void cardsThatCannotBeReadGetNoCardIssued()
    {
        EmptyBackend unreadable;
        unreadable.cardsUnreadable = ReadError{ReadFailure::noAnswer};
        CargoCardService cards(unreadable);
        const AuthSession local = enriched(cards, m_driver);
        QCOMPARE(local.cargoCard()->cardNumber, u"CC"_s + driverPhone);
        QVERIFY(unreadable.cardWrites.isEmpty());

        EmptyBackend none;
        CargoCardService issuing(none);
        enriched(issuing, m_driver);
        QCOMPARE(none.cardWrites, QStringList{u"issue"_s});
    }

    // A scanned number that cannot be looked up is neither linked nor called unknown.
    void aNumberThatCannotBeLookedUpIsNotLinked()
    {
        EmptyBackend unreadable;
        unreadable.cardsUnreadable = ReadError{ReadFailure::refused, 503};
        CargoCardService cards(unreadable);
        const CargoCardService::Link answer = *QCoro::waitFor(
            optionally(cards.enrichSessionWithScannedCard(u"CARD0001"_s, m_driver)));
        QCOMPARE(answer.outcome, CargoCardService::LinkOutcome::lookupFailed);
        QCOMPARE(answer.session, m_driver);
        QVERIFY(unreadable.cardWrites.isEmpty());
    }

    void aNamelessCardTakesTheSessionsNameAndCompany()
    {
        EmptyBackend backend;
        backend.card = CargoCard{.cardNumber = u"CC31622222222"_s, .driverPhone = driverPhone};
        CargoCardService cards(backend);
        QCOMPARE(enriched(cards, m_driver).cargoCard()->driverName, u"Oksana"_s);
        QCOMPARE(backend.profilesAsked, QStringList{company});
    }
};

QTEST_GUILESS_MAIN(TestCargoCardService)
#include "tst_cargo_card_service.moc"
