/*
 * Stores two records per driver, the shift with its rig and the gate state, each as one joined
 * text under its own key. Saving encodes the record and hands the text to the store; loading reads
 * the text and decodes it by field position. The order of the fields is therefore the format: each
 * encode() and its decode function must agree on it, and on the field count above them.
 */
#include "driver_state_storage.h"

#include "core/models/common/bar_joined_fields.h"
#include "core/models/common/json_fields.h"
#include "core/platform/preference_store.h"

#include <QLocale>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The shift flag and the six rig values, indexes 0 to 6; the gate action, its place and the two
// times after them may be missing.
constexpr qsizetype driverStateMinimumFields = 7;
constexpr qsizetype driverStateFieldCount = 11;
constexpr qsizetype gateStateFieldCount = 13;

QString stateFlagText(bool flag)
{
    return flag ? u"1"_s : u"0"_s;
}

// Local time without a zone, with milliseconds.
QString stateTimeText(const std::optional<QDateTime> &time)
{
    // Converted to local time before it is written, since the text carries no offset: 08:15 UTC on
    // a device two hours ahead is stored as 10:15:00.000. An absent time becomes an empty field,
    // which keeps the later fields at their positions.
    return time ? time->toLocalTime().toString(Qt::ISODateWithMs) : QString();
}

QString stateDirectionText(std::optional<GateDirection> direction)
{
    return direction ? GateDirections::toWire(*direction) : QString();
}

QString stateNumberText(std::optional<double> number)
{
    // The fewest digits that read back as the same double, so a coordinate survives saving and
    // loading unchanged.
    return number ? QString::number(*number, 'g', QLocale::FloatingPointShortest) : QString();
}

// The fields of a stored text, at most fieldCount of them; a field past the end is empty.
class StoredStateFields
{
public:
    StoredStateFields(const QString &text, qsizetype fieldCount)
        : m_parts(BarJoinedFields::split(text, fieldCount))
    {
    }

    [[nodiscard]] qsizetype count() const { return m_parts.size(); }
    // value() gives an empty string for an index past the end, where at() would assert; the typed
    // readers below rely on this for short texts.
    [[nodiscard]] QString text(qsizetype i) const { return m_parts.value(i); }
    // Only an exact "1" is true; an empty, missing or different field reads as false.
    [[nodiscard]] bool flag(qsizetype i) const { return text(i) == u"1"; }
    [[nodiscard]] std::optional<QDateTime> time(qsizetype i) const
    {
        return JsonFields::parseDateTime(text(i));
    }
    [[nodiscard]] std::optional<GateDirection> direction(qsizetype i) const
    {
        return GateDirections::fromWire(text(i));
    }
    [[nodiscard]] std::optional<double> number(qsizetype i) const
    {
        // The parse result decides, not the value: an empty field fails and stays absent, while
        // "0" is a real zero.
        bool ok = false;
        const double value = text(i).trimmed().toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }

private:
    QStringList m_parts;
};

} // namespace

// The driver id in the key keeps the states of several drivers on one device apart.
QString DriverStateStorage::driverKey(const QString &driverId)
{
    return u"driver_state_v1_"_s + driverId;
}

QString DriverStateStorage::gateKey(const QString &driverId)
{
    return u"gate_state_v1_"_s + driverId;
}

QString DriverStateStorage::encode(const DriverLocalState &state)
{
    const RigNumbers &rig = state.rig;
    // Eleven values, read back by index in decodeDriverState(). A new one belongs at the end, with
    // driverStateFieldCount raised, so that texts already stored keep their meaning.
    return BarJoinedFields::join(
        {stateFlagText(state.shiftActive), rig.truck.plate, rig.truck.internal, rig.chassis.plate,
         rig.chassis.internal, rig.container.number, rig.seal.number,
         stateDirectionText(state.lastGateAction), state.lastGateLocation,
         stateTimeText(state.terminalStartedAt), stateTimeText(state.shiftStartedAt)});
}

QString DriverStateStorage::encode(const GatePersistedState &state)
{
    // Thirteen values at the indexes decodeGateState() reads. Two clock times are kept apart, the
    // running one at index 2 and the preserved one at index 8.
    return BarJoinedFields::join({stateDirectionText(state.gateAction), state.location,
                                  stateTimeText(state.clockStartedAt), stateNumberText(state.lat),
                                  stateNumberText(state.lng), state.insideName, state.destination,
                                  stateFlagText(state.fromManualTap),
                                  stateTimeText(state.preservedClockStartedAt),
                                  state.lastAutoOutGateId, stateTimeText(state.onRoadStartedAt),
                                  state.onRoadFromLocation, state.visitedPlannedStopId});
}

std::optional<DriverLocalState> DriverStateStorage::decodeDriverState(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const StoredStateFields fields(text, driverStateFieldCount);
    // A text of six fields is refused as a whole, rather than giving a rig with numbers missing.
    // One of seven is accepted, with an empty gate place and no shift start.
    if (fields.count() < driverStateMinimumFields)
        return std::nullopt;
    return DriverLocalState{.shiftActive = fields.flag(0),
                            .rig = {.truck = {fields.text(1), fields.text(2)},
                                    .chassis = {fields.text(3), fields.text(4)},
                                    .container = {fields.text(5)},
                                    .seal = {fields.text(6)}},
                            .lastGateAction = fields.direction(7),
                            .lastGateLocation = fields.text(8),
                            .terminalStartedAt = fields.time(9),
                            .shiftStartedAt = fields.time(10)};
}

std::optional<GatePersistedState> DriverStateStorage::decodeGateState(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // No minimum here, unlike the driver state: a text with only the first fields still decodes,
    // and the rest come out empty, false or absent.
    const StoredStateFields fields(text, gateStateFieldCount);
    return GatePersistedState{.gateAction = fields.direction(0),
                              .location = fields.text(1),
                              .clockStartedAt = fields.time(2),
                              .lat = fields.number(3),
                              .lng = fields.number(4),
                              .insideName = fields.text(5),
                              .destination = fields.text(6),
                              .fromManualTap = fields.flag(7),
                              .preservedClockStartedAt = fields.time(8),
                              .lastAutoOutGateId = fields.text(9),
                              .onRoadStartedAt = fields.time(10),
                              .onRoadFromLocation = fields.text(11),
                              .visitedPlannedStopId = fields.text(12)};
}

bool DriverStateStorage::save(PreferenceStore &store, const QString &driverId,
                              const DriverLocalState &state)
{
    // The result is the store's own answer to the write, handed on so that the caller can react to
    // a refusal.
    return store.setString(driverKey(driverId), encode(state));
}

std::optional<DriverLocalState> DriverStateStorage::load(const PreferenceStore &store,
                                                         const QString &driverId)
{
    const std::optional<QString> text = store.string(driverKey(driverId));
    // A key never written and a text that cannot be decoded look the same to the caller: no state.
    return text ? decodeDriverState(*text) : std::nullopt;
}

bool DriverStateStorage::saveGateState(PreferenceStore &store, const QString &driverId,
                                       const GatePersistedState &state)
{
    return store.setString(gateKey(driverId), encode(state));
}

// Independent of load(): either record may be absent while the other is found, so a caller has to
// handle each one alone.
std::optional<GatePersistedState> DriverStateStorage::loadGateState(const PreferenceStore &store,
                                                                    const QString &driverId)
{
    const std::optional<QString> text = store.string(gateKey(driverId));
    return text ? decodeGateState(*text) : std::nullopt;
}
