// Vehicles ("vehicles" sheet, one appended row per save) and cargo cards ("cargo_cards").
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "sheet_db_logging.h"
#include "sheet_db_sender.h"

using namespace Qt::StringLiterals;

namespace {

const QString vehiclesSheet = u"vehicles"_s;
const QString cardsSheet = u"cargo_cards"_s;
// Serves twice in linkCargoCard: to read the stored number out of a raw row, and as the key column
// of the update that follows.
const QString cardNumberColumn = u"cardNumber"_s;

// An append the service did not take: its status and answer, or why no answer came.
void logFailedAppend(const QString &operation, const SheetAnswer &answer)
{
    // A status and body exist only when the service answered; otherwise the error text is all
    // there is to log.
    if (answer.answered())
        qCWarning(lcSheetDb).noquote() << u"[SheetDB] %1 HTTP %2: %3"_s.arg(
            operation, QString::number(answer.status), QString::fromUtf8(answer.body));
    else
        qCWarning(lcSheetDb).noquote() << u"[SheetDB] %1 error: %2"_s.arg(operation, answer.error);
}

// The first card row of the number (compared in upper case), with the card it holds.
std::optional<std::pair<QJsonObject, CargoCard>> cardRowOf(const QList<QJsonObject> &rows,
                                                           const QString &upperNumber)
{
    // Only the stored side is put in upper case here, so the caller must pass a number already in
    // upper case. When several rows hold the same number, the first one in the list wins. The raw
    // row is returned beside the parsed card because linkCargoCard needs the cell text exactly as
    // stored.
    for (const QJsonObject &row : rows) {
        const CargoCard card = CargoCard::fromJson(row);
        if (card.cardNumber.toUpper() == upperNumber)
            return std::pair{row, card};
    }
    return std::nullopt;
}

} // namespace

// Adds one row and looks for no earlier row of the same vehicle, so a vehicle saved twice has two
// rows. The result is true only when the service took the append; a failure is logged and comes
// back as false.
QCoro::Task<bool> SheetDbSender::saveVehiclePair(VehiclePair pair)
{
    // One number is enough: a blank plate with internal "12" goes on, while two blank ones end
    // here before anything is sent.
    if (InputNormalizer::upperTrimmed(pair.plate).isEmpty()
        && InputNormalizer::upperTrimmed(pair.internal).isEmpty())
        co_return false;
    // The clock is read once, so the time given to toJson() and the updatedAt cell are the same
    // instant.
    const QDateTime savedAt = now();
    QJsonObject row = pair.toJson(savedAt);
    // Inserting replaces a value toJson() may have put under the same key, so these two cells hold
    // the cleaned phone and the local time text whatever the model wrote.
    row.insert(u"updatedBy"_s, InputNormalizer::cleanPhone(pair.updatedBy));
    row.insert(u"updatedAt"_s, JsonFields::localIsoMicrosText(savedAt));
    const SheetAnswer answer = co_await m_client.append(vehiclesSheet, row);
    if (!answer.ok())
        logFailedAppend(u"saveVehiclePair"_s, answer);
    co_return answer.ok();
}

QCoro::Task<ReadResult<std::optional<VehiclePair>>>
SheetDbSender::lookupVehicle(QString companyId, QString number, VehicleType type)
{
    // Numbers are compared as typed, trimmed and in upper case, without dropping separators.
    const QString wanted = InputNormalizer::upperTrimmed(number);
    // A blank number ends the search without a read. If it went on, it would equal the blank plate
    // or blank internal number of rows that have only one of the two.
    if (wanted.isEmpty())
        co_return std::nullopt;
    const QString errorPrefix = u"[SheetDB] lookupVehicle error: "_s;
    const ReadResult<QList<QJsonObject>> rows = co_await readSheet(vehiclesSheet, errorPrefix);
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    // The lambda refers to this coroutine's locals, so it must be run here and not kept for later.
    // It returns the first row that fits, in the order readSheet gives them.
    const auto pairOf = [&](const QList<QJsonObject> &found) -> std::optional<VehiclePair> {
        for (const QJsonObject &row : found) {
            const VehiclePair pair = VehiclePair::fromJson(row);
            const bool sameType
                = VehicleTypes::fromString(JsonFields::text(row, u"vehicleType")) == type;
            // Company and type must both fit, then either number will do. With wanted "AB-12", a
            // row whose plate is " ab-12 " fits and one with "AB12" does not.
            if (InputNormalizer::cleanCompanyId(pair.companyId) == company && sameType
                && (InputNormalizer::upperTrimmed(pair.plate) == wanted
                    || InputNormalizer::upperTrimmed(pair.internal) == wanted))
                return pair;
        }
        return std::nullopt;
    };
    // Mapping touches only rows that were read, so a failed read stays a failure and is not
    // mistaken for "no such vehicle".
    co_return rows.map(pairOf);
}

QCoro::Task<ReadResult<std::optional<VehicleUnit>>>
SheetDbSender::lookupVehicleUnit(QString number, VehicleType type)
{
    if (InputNormalizer::upperTrimmed(number).isEmpty())
        co_return std::nullopt;
    const QString errorPrefix = u"[SheetDB] lookupVehicleUnit error: "_s;
    const ReadResult<QList<QJsonObject>> rows = co_await readSheet(vehiclesSheet, errorPrefix);
    // Taken once after the read, so every row is turned into a unit against the same moment.
    const QDateTime readAt = now();
    // Every company's vehicles: the unit tells which company last had it.
    const auto unitOf = [&](const QList<QJsonObject> &found) -> std::optional<VehicleUnit> {
        for (const QJsonObject &row : found) {
            const VehicleUnit unit = VehicleUnit::fromJson(row, readAt);
            // The number is passed as typed: the trimmed form above serves only the blank check,
            // and containsNumber() decides what counts as equal.
            if (unit.vehicleType == type && unit.containsNumber(number))
                return unit;
        }
        return std::nullopt;
    };
    co_return rows.map(unitOf);
}

// Shared by issueCargoCard and linkCargoCard; the operation name only labels the log line. The
// card comes back even when the append failed, so a returned card does not prove that a row was
// stored.
QCoro::Task<CargoCard> SheetDbSender::storeNewCard(CargoCard card, QString operation)
{
    const QJsonObject row = card.toJson();
    const SheetAnswer answer = co_await m_client.append(cardsSheet, row);
    if (!answer.ok())
        logFailedAppend(operation, answer);
    co_return card;
}

// Appends without reading the sheet first, so a card already held under this phone is not looked
// for. The result always contains a card, because storeNewCard returns the one it was given.
QCoro::Task<std::optional<CargoCard>>
SheetDbSender::issueCargoCard(QString companyId, QString driverName, QString driverPhone)
{
    const QString digits = InputNormalizer::cleanPhone(driverPhone);
    // The number is made from the cleaned digits, the same text that is stored as the driver's
    // phone, so differences in how the phone was typed are gone before both are set.
    CargoCard card{.cardNumber = CargoCard::numberFromPhone(digits),
                   .driverPhone = digits,
                   .driverName = driverName.trimmed(),
                   .companyId = InputNormalizer::cleanCompanyId(companyId),
                   .issuedAt = now()};
    const QString operation = u"issueCargoCard"_s;
    const CargoCard issued = co_await storeNewCard(card, operation);
    co_return issued;
}

QCoro::Task<ReadResult<std::optional<CargoCard>>>
SheetDbSender::fetchCargoCard(CargoCardQuery query)
{
    const QString errorPrefix = u"[SheetDB] _fetchSheetRows(%1): "_s.arg(cardsSheet);
    const ReadResult<QList<QJsonObject>> rows = co_await readSheet(cardsSheet, errorPrefix);
    const auto cardOf = [&query](const QList<QJsonObject> &found) -> std::optional<CargoCard> {
        for (const QJsonObject &row : found) {
            const CargoCard card = CargoCard::fromJson(row);
            // Rows without a card number are passed over before the query is asked, so a row with
            // only a phone or a name can't be returned as a card.
            if (!card.cardNumber.isEmpty() && query.matches(card))
                return card;
        }
        return std::nullopt;
    };
    co_return rows.map(cardOf);
}

QCoro::Task<ReadResult<std::optional<CargoCard>>>
SheetDbSender::fetchCargoCardByNumber(QString cardNumber)
{
    const QString number = InputNormalizer::upperTrimmed(cardNumber);
    // Without this check a blank number would match the first row whose card number is blank.
    if (number.isEmpty())
        co_return std::nullopt;
    const QString errorPrefix = u"[SheetDB] fetchCargoCardByNumber error: "_s;
    const ReadResult<QList<QJsonObject>> rows = co_await readSheet(cardsSheet, errorPrefix);
    const auto cardOf = [&number](const QList<QJsonObject> &found) -> std::optional<CargoCard> {
        const auto row = cardRowOf(found, number);
        return row ? std::optional(row->second) : std::nullopt;
    };
    co_return rows.map(cardOf);
}

// Gives a card to a driver: an unknown number becomes a new card, a free card or one the same
// phone holds is updated, and a card held by another phone is left alone. An empty result stands
// for blank input, a failed read, another holder or a failed update alike; the caller can't tell
// them apart.
QCoro::Task<std::optional<CargoCard>> SheetDbSender::linkCargoCard(QString cardNumber,
                                                                   QString companyId,
                                                                   QString driverName,
                                                                   QString driverPhone)
{
    const QString digits = InputNormalizer::cleanPhone(driverPhone);
    const QString number = InputNormalizer::upperTrimmed(cardNumber);
    if (digits.isEmpty() || number.isEmpty())
        co_return std::nullopt;
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    const QString name = driverName.trimmed();

    // A card that cannot be read may exist: a new one then would be a second card.
    const QString errorPrefix = u"[SheetDB] linkCargoCard error: "_s;
    const ReadResult<QList<QJsonObject>> rows = co_await readSheet(cardsSheet, errorPrefix);
    if (!rows.ok())
        co_return std::nullopt;
    const auto found = cardRowOf(*rows, number);
    // The number is absent from a sheet that was read, so a card is created with the upper-case
    // form of the number.
    if (!found) {
        const CargoCard card{.cardNumber = number,
                             .driverPhone = digits,
                             .driverName = name,
                             .companyId = company,
                             .issuedAt = now()};
        const QString operation = u"linkCargoCard POST"_s;
        const CargoCard issued = co_await storeNewCard(card, operation);
        co_return issued;
    }
    // Copies, not references: the update below suspends the coroutine.
    const QJsonObject row = found->first;
    const CargoCard stored = found->second;
    const QString holder = InputNormalizer::cleanPhone(stored.driverPhone);
    // An empty holder means the card is free. The same phone passes too, so linking again
    // refreshes the name and company; both sides are cleaned first, so formatting alone does not
    // make another holder.
    if (!holder.isEmpty() && holder != digits) {
        qCInfo(lcSheetDb).noquote()
            << u"[SheetDB] linkCargoCard: card already assigned to "_s + holder;
        co_return std::nullopt;
    }
    // Only these cells change. A blank name or company is left out of the update, which keeps the
    // stored value instead of wiping it.
    QJsonObject cells{{u"driverPhone"_s, digits}, {u"status"_s, u"active"_s}};
    if (!name.isEmpty())
        cells.insert(u"driverName"_s, name);
    if (!company.isEmpty())
        cells.insert(u"companyId"_s, company);
    // The card's own cell names the rows to change, whatever case it was stored in.
    const QString storedNumber = JsonFields::text(row, cardNumberColumn);
    const QString updateError = u"[SheetDB] linkCargoCard PUT error: "_s;
    const bool updated
        = co_await updateRows(cardsSheet, cardNumberColumn, storedNumber, cells, updateError);
    if (!updated)
        co_return std::nullopt;
    // Repeats the choices made for the cells, so the returned card agrees with the updated row
    // without a second read: a blank name or company falls back to the stored one.
    CargoCard linked = stored.copyWith(name.isEmpty() ? stored.driverName : name, digits,
                                       company.isEmpty() ? stored.companyId : company);
    // The copy is given name, phone and company only, so the status written to the sheet is set
    // here by hand.
    linked.status = u"active"_s;
    co_return linked;
}
