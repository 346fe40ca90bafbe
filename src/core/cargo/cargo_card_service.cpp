#include "cargo_card_service.h"

#include "cargo_logging.h"
#include "core/models/common/input_normalizer.h"
#include "services/backend/data_sender.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A card that names no driver, or this one.
bool isFreeOrOwn(const CargoCard &card, const QString &phone)
{
    const QString holder = InputNormalizer::cleanPhone(card.driverPhone);
    return holder.isEmpty() || holder == InputNormalizer::cleanPhone(phone);
}

// Four to 24 letters, digits and dashes, as card numbers are printed and scanned: a typed
// sentence or stray punctuation is no card number.
bool mayNumberACard(const QString &number)
{
    static const QRegularExpression cardNumber(u"^[A-Z0-9][A-Z0-9\\-]{3,23}$"_s);
    return cardNumber.match(number.trimmed().toUpper()).hasMatch();
}

} // namespace

CargoCardService::CargoCardService(DataSender &sender, QObject *parent)
    : QObject(parent)
    , m_sender(&sender)
{
}

Guarded<AuthSession> CargoCardService::enrichSession(AuthSession session)
{
    const FleetBackend::CargoCardQuery query{session.phone(), session.cargoCardNumberHint()};
    auto fetching = m_sender->fetchCargoCard(query);
    ReadResult<std::optional<CargoCard>> fetched = co_await fetching;
    // The hint may name a card another driver holds now: that card is not this driver's, and
    // his own is looked for by his phone alone.
    if (fetched.ok() && *fetched && !isFreeOrOwn(**fetched, session.phone())) {
        qCInfo(lcCargo).noquote() << u"[CargoCard] the remembered card is another driver's now"_s;
        const FleetBackend::CargoCardQuery byPhone{session.phone(), {}};
        auto fetchingOwn = m_sender->fetchCargoCard(byPhone);
        fetched = co_await fetchingOwn;
        if (fetched.ok() && *fetched && !isFreeOrOwn(**fetched, session.phone()))
            fetched = std::nullopt;
    }
    std::optional<CargoCard> card = fetched.valueOr(std::nullopt);
    // Only a driver the backend knows without a card gets one issued: when the cards could not
    // be read he may hold one, and a second would be issued beside it.
    if (fetched.ok() && !card) {
        const QString companyId = session.companyId();
        const QString name = session.name();
        const QString phone = session.phone();
        auto issuing = m_sender->issueCargoCard(companyId, name, phone);
        card = co_await issuing;
    }
    if (!card) {
        card = CargoCard{
            .cardNumber = CargoCard::numberFromPhone(session.phone()),
            .driverPhone = session.phone(),
            .driverName = session.name(),
            .companyId = session.companyId(),
        };
    }
    if (card->driverName.isEmpty() && !session.name().isEmpty())
        card = card->copyWith(session.name());
    auto completing = withCardAndProfile(session, *card);
    AuthSession enriched = co_await completing;
    co_return enriched;
}

Guarded<CargoCardService::Link> CargoCardService::enrichSessionWithScannedCard(QString cardNumber,
                                                                               AuthSession session)
{
    // The backend links a number it does not know yet as a new card of the driver, so a text
    // that no card could carry is turned away before anything is stored.
    if (!mayNumberACard(cardNumber))
        co_return Link{LinkOutcome::notACardNumber, session};
    // Cards that could not be read are told apart from a card refused: nothing is linked.
    auto looking = m_sender->fetchCargoCardByNumber(cardNumber);
    const ReadResult<std::optional<CargoCard>> known = co_await looking;
    if (!known.ok())
        co_return Link{LinkOutcome::lookupFailed, session};
    const QString companyId = session.companyId();
    const QString name = session.name();
    const QString phone = session.phone();
    auto linking = m_sender->linkCargoCard(cardNumber, companyId, name, phone);
    const std::optional<CargoCard> linked = co_await linking;
    if (!linked || linked->cardNumber.toUpper() != cardNumber.trimmed().toUpper())
        co_return Link{LinkOutcome::refused, session};
    auto completing = withCardAndProfile(session, *linked);
    const AuthSession enriched = co_await completing;
    co_return Link{LinkOutcome::linked, enriched};
}

Guarded<AuthSession> CargoCardService::withCardAndProfile(AuthSession session, CargoCard card)
{
    const QString companyId = card.companyId.isEmpty() ? session.companyId() : card.companyId;
    auto fetching = m_sender->fetchCompanyProfile(companyId);
    const ReadResult<std::optional<CompanyProfile>> fetched = co_await fetching;
    // Neither a profile that could not be read nor a missing one keeps the card from the
    // session: the default profile stands in.
    std::optional<CompanyProfile> profile = fetched.valueOr(std::nullopt);
    if (!profile) {
        profile = CompanyProfile{};
        profile->companyId = companyId;
    }
    co_return session.withCargoCard(card, profile);
}
