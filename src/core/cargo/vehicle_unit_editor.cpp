/*
 * Holds one unit's plate and board texts and fills the gaps from the registry. Typing restarts
 * timers that lead to a look-up or new suggestions, while submitting a field goes straight to
 * hydrateFromRegistry, which fills only blank fields, sets the status, emits changed() and has the
 * pair recorded. Field changes pass through setPlateText and setBoard; the latter also keeps
 * m_boardFromDriver, which decides whether a board number survives a new plate.
 */
#include "vehicle_unit_editor.h"

#include "core/l10n/s.h"
#include "core/platform/clock.h"
#include "core/vehicles/vehicle_registry_service.h"

using namespace Qt::StringLiterals;

namespace {

QString cleaned(const QString &text)
{
    return text.trimmed().toUpper();
}

} // namespace

VehicleUnitEditor::VehicleUnitEditor(Setup setup, Services services, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_services(services)
    , m_hydrateTimer(services.clock.createTimer())
    , m_suggestTimer(services.clock.createTimer())
{
    m_hydrateTimer->setSingleShot(true);
    m_suggestTimer->setSingleShot(true);
    // The length is tested without outer blanks when the pause ends, so " AB " starts no look-up.
    connect(m_hydrateTimer.get(), &ClockTimer::timeout, this, [this] {
        if (m_hydrateText.trimmed().size() >= minHydrateLength)
            launch(hydrateFromRegistry(m_hydrateText));
    });
    connect(m_suggestTimer.get(), &ClockTimer::timeout, this, &VehicleUnitEditor::suggest);
}

// Defined here because the header only forward-declares ClockTimer, and std::unique_ptr needs the
// full type to destroy it.
VehicleUnitEditor::~VehicleUnitEditor() = default;

QString VehicleUnitEditor::plate() const
{
    return cleaned(m_plate);
}

QString VehicleUnitEditor::internal() const
{
    return cleaned(m_board);
}

bool VehicleUnitEditor::isNotEmpty() const
{
    return !plate().isEmpty() || !internal().isEmpty();
}

QStringList VehicleUnitEditor::suggestionLabels() const
{
    return VehicleRegistryService::labels(m_suggestions);
}

void VehicleUnitEditor::typePlate(const QString &text)
{
    // Clears the board number that came with the old plate before any look-up: hydrateFromRegistry
    // fills only a blank board field and would otherwise leave the old number beside the new
    // plate.
    if (!m_boardFromDriver)
        setBoard({}, false);
    setPlateText(text);
    Q_EMIT changed();
    scheduleHydrate(text);
}

void VehicleUnitEditor::submitPlate()
{
    launch(hydrateFromRegistry(m_plate));
}

void VehicleUnitEditor::typeBoard(const QString &text)
{
    setBoard(text, true);
    Q_EMIT changed();
    scheduleSuggest(text);
}

void VehicleUnitEditor::submitBoard()
{
    launch(hydrateFromRegistry(m_board));
}

void VehicleUnitEditor::chooseSuggestion(const QString &label)
{
    const qsizetype index = suggestionLabels().indexOf(label);
    if (index < 0 || index >= m_suggestions.size())
        return;
    // A copy, because setSuggestions({}) below empties the list it comes from.
    const VehicleUnit unit = m_suggestions.at(index);
    // The plate goes first: replacePlate may clear the board field, which the unit's own number
    // then fills.
    if (!unit.primaryPlate().isEmpty())
        replacePlate(unit.primaryPlate());
    if (!unit.primaryInternal().isEmpty())
        setBoard(unit.primaryInternal(), false);
    setSuggestions({});
    showUnitStatus(unit);
    Q_EMIT changed();
    launch(recordPair());
}

void VehicleUnitEditor::takeRecognisedPlate(const QString &plate)
{
    replacePlate(plate);
    setStatus(u"OCR: "_s + plate + u" — шукаю пару…"_s);
    launch(hydrateFromRegistry(plate));
}

void VehicleUnitEditor::takeBoardBesidePlate(const QString &board)
{
    // Marked as not from the driver, so it goes when the plate changes. The plate therefore has to
    // be taken first; a different one taken afterwards would clear this number.
    setBoard(board, false);
    Q_EMIT changed();
}

void VehicleUnitEditor::takeScannedBoard(const QString &board)
{
    setBoard(board, true);
    setStatus(u"Бортовий: "_s + board + u" — шукаю пару…"_s);
    launch(hydrateFromRegistry(board, AfterLookUp::reportChange));
}

void VehicleUnitEditor::setValues(const QString &plate, const QString &internal)
{
    setPlateText(cleaned(plate));
    setBoard(cleaned(internal), false);
    Q_EMIT changed();
}

void VehicleUnitEditor::applyPlate(const QString &plate)
{
    // A blank result must not wipe the plate field, nor start a look-up by whatever the fields
    // still hold.
    if (plate.trimmed().isEmpty())
        return;
    replacePlate(cleaned(plate));
    launch(hydrateFromRegistry(plate));
}

void VehicleUnitEditor::replacePlate(const QString &plate)
{
    if (plate != m_plate && !m_boardFromDriver)
        setBoard({}, false);
    setPlateText(plate);
}

void VehicleUnitEditor::setPlateText(const QString &plate)
{
    if (plate == m_plate)
        return;
    m_plate = plate;
    Q_EMIT plateTextChanged(m_plate);
}

void VehicleUnitEditor::setBoard(const QString &board, bool fromDriver)
{
    // Set before the equality test, so that retyping a number the registry filled in makes it the
    // driver's own. A blanked field is not the driver's.
    m_boardFromDriver = fromDriver && !board.trimmed().isEmpty();
    if (board == m_board)
        return;
    m_board = board;
    Q_EMIT boardTextChanged(m_board);
}

void VehicleUnitEditor::setStatus(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged(m_status);
}

void VehicleUnitEditor::setSuggestions(const QList<VehicleUnit> &suggestions)
{
    m_suggestions = suggestions;
    Q_EMIT suggestionsChanged();
}

void VehicleUnitEditor::showUnitStatus(const VehicleUnit &unit)
{
    const QString board = unit.primaryInternal();
    setStatus(u"✓ З бази: "_s + unit.primaryPlate()
              + (board.isEmpty() ? QString() : u" · борт "_s + board));
}

void VehicleUnitEditor::scheduleHydrate(const QString &text)
{
    m_hydrateText = text;
    // Each key restarts the pause: with keys at 0 and 400 ms the look-up starts at 900 ms, while
    // suggestions come at 220 and 620 ms.
    m_hydrateTimer->stop();
    m_hydrateTimer->start(hydratePause);
    scheduleSuggest(text);
}

void VehicleUnitEditor::scheduleSuggest(const QString &text)
{
    m_suggestText = text;
    m_suggestTimer->stop();
    m_suggestTimer->start(suggestPause);
}

void VehicleUnitEditor::suggest()
{
    setSuggestions(m_services.registry.suggestUnits(m_suggestText, m_setup.vehicleType));
}

LaunchedTask VehicleUnitEditor::hydrateFromRegistry(QString text, AfterLookUp after)
{
    // A blank text falls back to the plate field, then to the board field, so submitting an empty
    // field looks the unit up by the other number.
    if (text.trimmed().isEmpty())
        text = m_plate.trimmed().isEmpty() ? m_board : m_plate;
    text = text.trimmed();
    if (text.isEmpty())
        co_return;
    // An answer counts only while its number is still the latest: when look-up 5 starts while 4
    // waits, 4 ends at the check below without touching a field or recording.
    const int sequence = ++m_hydrateSequence;
    const QString companyId = m_setup.companyId;
    const VehicleType type = m_setup.vehicleType;
    auto resolving = m_services.registry.resolveUnit(companyId, text, type);
    const std::optional<VehicleUnit> unit = co_await resolving;
    if (sequence != m_hydrateSequence)
        co_return;
    if (unit) {
        if (m_plate.trimmed().isEmpty() && !unit->primaryPlate().isEmpty())
            setPlateText(unit->primaryPlate());
        if (m_board.trimmed().isEmpty() && !unit->primaryInternal().isEmpty())
            setBoard(unit->primaryInternal(), false);
        showUnitStatus(*unit);
    } else {
        auto pairing = m_services.registry.resolvePair(companyId, text, type);
        const std::optional<QString> pair = co_await pairing;
        // A newer look-up may have begun during this second wait too.
        if (sequence != m_hydrateSequence)
            co_return;
        const QString other = pair.value_or(QString()).trimmed();
        if (!other.isEmpty() && m_board.trimmed().isEmpty())
            setBoard(other.toUpper(), false);
        setStatus(other.isEmpty() ? S::u(u"Немає в базі — введіть обидва, збережемо"_s)
                                  : S::u(u"✓ Пара з бази"_s));
    }
    // The owner hears of the fields without waiting for the recording; after a scanned board
    // number changed() follows once more when that is done.
    Q_EMIT changed();
    auto recording = persistIfComplete();
    co_await recording;
    if (after == AfterLookUp::reportChange)
        Q_EMIT changed();
}

LaunchedTask VehicleUnitEditor::recordPair()
{
    auto recording = persistIfComplete();
    co_await recording;
}

Guarded<> VehicleUnitEditor::persistIfComplete()
{
    // The registry takes the fields as they stand and completes or normalises them itself.
    return m_services.registry.persistIfComplete(m_setup.companyId, m_board, m_plate,
                                                 m_setup.vehicleType, m_setup.updatedBy);
}
