/*
 * Keeps a plate and a board number in step with the vehicle registry while they are edited. Typing
 * stores the text at once and restarts two single-shot timers, one leading to a look-up that fills
 * the fields, the other to the suggestions. Both requests are coroutines that take a sequence
 * number before waiting and drop their answer when a newer request has begun.
 */
#include "vehicle_number_form.h"

#include "core/platform/clock.h"
#include "vehicle_registry_service.h"

#include <algorithm>

namespace {

QString vehicleFormCleaned(const QString &text)
{
    return text.trimmed().toUpper();
}

// A free function with its parameters taken by value: the coroutine holds its own copies of the
// texts and no pointer to the form. The registry has to outlive it.
Guarded<> recordVehiclePair(VehicleRegistryService *registry, QString companyId, QString internal,
                            QString plate, VehicleType type, QString updatedBy)
{
    if (companyId.isEmpty())
        co_return;
    auto recording = registry->persistIfComplete(std::move(companyId), std::move(internal),
                                                 std::move(plate), type, std::move(updatedBy));
    co_await recording;
}

} // namespace

// m_setup is declared before m_plate and m_board, so both can be copied from it; the setup
// parameter is already moved from by then.
VehicleNumberForm::VehicleNumberForm(Setup setup, Services services, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_services(services)
    , m_hydrateTimer(services.clock.createTimer())
    , m_suggestTimer(services.clock.createTimer())
    , m_plate(m_setup.plate)
    , m_board(m_setup.internal)
{
    m_hydrateTimer->setSingleShot(true);
    m_suggestTimer->setSingleShot(true);
    connect(m_hydrateTimer.get(), &ClockTimer::timeout, this, [this] {
        // Measured when the pause ends and without outer blanks: " AB " counts as two characters
        // and is not looked up.
        if (m_typedText.trimmed().size() >= minHydrateLength)
            launch(hydrate(m_typedText));
    });
    connect(m_suggestTimer.get(), &ClockTimer::timeout, this,
            [this] { launch(suggest(m_typedText)); });
}

VehicleNumberForm::~VehicleNumberForm() = default;

void VehicleNumberForm::start()
{
    launch(hydrate({}));
}

QStringList VehicleNumberForm::suggestionLabels() const
{
    return VehicleRegistryService::labels(m_suggestions);
}

void VehicleNumberForm::typePlate(const QString &text)
{
    replacePlate(text);
    schedule(text);
}

void VehicleNumberForm::typeBoard(const QString &text)
{
    setBoard(text, BoardFrom::driver);
    schedule(text);
}

void VehicleNumberForm::chooseSuggestion(const QString &label)
{
    const qsizetype index = suggestionLabels().indexOf(label);
    if (index < 0 || index >= m_suggestions.size())
        return;
    const VehicleUnit unit = m_suggestions.at(index);
    // The plate goes first: replacePlate clears a board number that came with the old plate, and
    // in the other order it would clear the one just chosen.
    if (!unit.primaryPlate().isEmpty())
        replacePlate(unit.primaryPlate());
    if (!unit.primaryInternal().isEmpty())
        setBoard(unit.primaryInternal(), BoardFrom::plate);
    // An answer still on its way would fill the list again after the choice; the new number makes
    // suggest drop it.
    ++m_suggestSequence;
    setSuggestions({});
    showUnitStatus(unit);
}

void VehicleNumberForm::takeRecognisedPlate(const QString &plate)
{
    replacePlate(plate);
    // Set before the look-up starts, so that the outcome replaces this message and not the other
    // way round.
    setStatus({.kind = VehicleNumberStatus::Kind::plateReadLookingUp, .number = plate});
    launch(hydrate(plate));
}

void VehicleNumberForm::takeBoardBesidePlate(const QString &board)
{
    setBoard(board, BoardFrom::plate);
}

void VehicleNumberForm::takeScannedBoard(const QString &board)
{
    setBoard(board, BoardFrom::driver);
    setStatus({.kind = VehicleNumberStatus::Kind::boardReadLookingUp, .number = board});
    launch(hydrate(board));
}

void VehicleNumberForm::tell(const QString &message)
{
    setStatus({.kind = VehicleNumberStatus::Kind::message, .text = message});
}

void VehicleNumberForm::setStatus(const VehicleNumberStatus &status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged(m_status);
}

std::optional<TakeTruckResult> VehicleNumberForm::result() const
{
    const QString plate = vehicleFormCleaned(m_plate);
    if (plate.isEmpty())
        return std::nullopt;
    return TakeTruckResult{.plate = plate, .internal = vehicleFormCleaned(m_board)};
}

Guarded<> VehicleNumberForm::record() const
{
    // The texts go out as they stand in the fields; persistIfComplete trims and upper-cases them
    // itself.
    return recordVehiclePair(&m_services.registry, m_setup.companyId, m_board, m_plate,
                             m_setup.vehicleType, m_setup.updatedBy);
}

LaunchedTask VehicleNumberForm::hydrate(QString entered)
{
    QString number = entered.trimmed();
    // Nothing entered: the plate is looked up, or the board number when the plate is blank.
    // start() relies on this, and Enter in an empty field ends here too.
    if (number.isEmpty())
        number = m_plate.trimmed().isEmpty() ? m_board.trimmed() : m_plate.trimmed();
    if (number.isEmpty())
        co_return;
    // Counted only once there is a number to ask for, so a blank request does not invalidate a
    // look-up that is still running.
    const int sequence = ++m_hydrateSequence;
    auto resolving
        = m_services.registry.resolveUnit(m_setup.companyId, number, m_setup.vehicleType);
    const std::optional<VehicleUnit> unit = co_await resolving;
    if (sequence != m_hydrateSequence)
        co_return;
    if (!unit) {
        const VehicleNumberStatus unknown{.kind = VehicleNumberStatus::Kind::notInRegistry};
        setStatus(isStartOfASuggestion(number) ? VehicleNumberStatus{} : unknown);
        co_return;
    }
    takeUnit(*unit);
    showUnitStatus(*unit);
    // Comes last, so that listeners find the fields completed and the status already set.
    Q_EMIT unitFound(*unit);
}

LaunchedTask VehicleNumberForm::suggest(QString typed)
{
    const int sequence = ++m_suggestSequence;
    auto suggesting
        = m_services.registry.suggestFleetUnits(m_setup.companyId, typed, m_setup.vehicleType);
    const QList<VehicleUnit> units = co_await suggesting;
    if (sequence == m_suggestSequence)
        setSuggestions(units);
}

// A number the registry does not know as a whole may still be the first characters of a known
// unit's: it is being typed, and the suggestions show where it leads.
bool VehicleNumberForm::isStartOfASuggestion(const QString &number) const
{
    return std::ranges::any_of(m_suggestions, [&number](const VehicleUnit &unit) {
        return unit.hasNumberStartingWith(number);
    });
}

// Both fields share one text and one pair of timers, so only the text edited last is looked up.
// The suggestions are asked for 280 ms before the unit, which gives isStartOfASuggestion a chance
// to judge by the current list.
void VehicleNumberForm::schedule(const QString &text)
{
    m_typedText = text;
    m_hydrateTimer->stop();
    m_hydrateTimer->start(hydratePause);
    m_suggestTimer->stop();
    m_suggestTimer->start(suggestPause);
}

void VehicleNumberForm::takeUnit(const VehicleUnit &unit)
{
    const bool overwrite = m_setup.vehicleType == VehicleType::chassis;
    // setPlate and not replacePlate: a plate found through its board number must not clear that
    // board number. A number the unit lacks leaves the field alone, for a chassis too.
    if ((overwrite || m_plate.trimmed().isEmpty()) && !unit.primaryPlate().isEmpty())
        setPlate(unit.primaryPlate());
    if ((overwrite || m_board.trimmed().isEmpty()) && !unit.primaryInternal().isEmpty())
        setBoard(unit.primaryInternal(), BoardFrom::plate);
}

void VehicleNumberForm::showUnitStatus(const VehicleUnit &unit)
{
    setStatus({.kind = VehicleNumberStatus::Kind::fromRegistry,
               .number = unit.primaryPlate(),
               .board = unit.primaryInternal()});
}

void VehicleNumberForm::setSuggestions(const QList<VehicleUnit> &suggestions)
{
    m_suggestions = suggestions;
    Q_EMIT suggestionsChanged();
}

void VehicleNumberForm::replacePlate(const QString &plate)
{
    // Compared before setPlate overwrites the old plate. A board "12" from the registry goes when
    // the plate turns from "AA1" into "AA12", while a "12" typed by the driver stays.
    if (plate != m_plate && m_boardFrom != BoardFrom::driver)
        setBoard({}, BoardFrom::plate);
    setPlate(plate);
}

void VehicleNumberForm::setPlate(const QString &plate)
{
    if (plate == m_plate)
        return;
    m_plate = plate;
    Q_EMIT plateTextChanged(m_plate);
}

void VehicleNumberForm::setBoard(const QString &board, BoardFrom from)
{
    // A blank field holds nothing of the driver's to keep.
    m_boardFrom = board.trimmed().isEmpty() ? BoardFrom::plate : from;
    // The origin above is updated even when the text is the same: a driver who scans the very
    // number the registry gave makes it his own, without a signal.
    if (board == m_board)
        return;
    m_board = board;
    Q_EMIT boardTextChanged(m_board);
}
