/*
 * Turns a driver's live status into two JSON forms and back, and derives from it the ids, map
 * selection and labels that planners see. Reading and writing share the same field tables, so a
 * field keeps one name per form in both directions. Place and last action are packed into one
 * text, which both readers unpack the same way. Chassis and phones are compared only after
 * normalising, through keys and ids built here. The label methods test parked chassis first and
 * then rank action against trip state, so the order of their checks decides what is shown.
 */
#include "live_driver_status.h"

#include "core/l10n/s.h"
#include "core/models/common/enum_names.h"
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// isParkedChassis compares this prefix exactly as written, while isUnavailableStubId trims and
// lower-cases the id first. The prefix for unavailable drivers must therefore stay in lower case,
// or no id would match it.
const QString parkedPrefix = u"pc:"_s;
const QString unavailablePrefix = u"off:"_s;
const QString placeSeparator = u" · "_s;

// The text fields that the sheet map and the table row carry one to one.
struct StatusTextField
{
    QString LiveDriverStatus::*member = nullptr;
    QStringView sheetKey;
    QStringView rowColumn;
};

// A new entry here is at once written and read in both forms. Only QString members fit, since the
// loops copy the text without conversion; the trip state, last action and time are handled apart.
constexpr StatusTextField textFields[] = {
    {&LiveDriverStatus::driverId, u"driverId", u"driver_phone"},
    {&LiveDriverStatus::companyId, u"companyId", u"company_id"},
    {&LiveDriverStatus::driverName, u"driverName", u"driver_name"},
    {&LiveDriverStatus::coordinates, u"coordinates", u"coordinates"},
    {&LiveDriverStatus::addressGps, u"addressGps", u"address_gps"},
};

// The key argument is a pointer to a member of StatusTextField and picks the naming: sheetKey
// gives "driverId" where rowColumn gives "driver_phone". Callers must use the same choice for
// writing and for reading a form.
void writeTextFields(const LiveDriverStatus &status, QStringView StatusTextField::*key,
                     QJsonObject &map)
{
    for (const StatusTextField &field : textFields)
        map.insert(field.*key, status.*field.member);
}

void readTextFields(const QJsonObject &map, QStringView StatusTextField::*key,
                    LiveDriverStatus &status)
{
    for (const StatusTextField &field : textFields)
        status.*field.member = JsonFields::text(map, field.*key);
}

// The live_status table's column of each of the rig's numbers, in the order of
// RigNumbers::jsonKeys.
constexpr std::array<QStringView, 6> rigRowColumns{u"truck_plate",   u"truck_internal",
                                                   u"chassis_plate", u"chassis_internal",
                                                   u"container_no",  u"seal_no"};

// Columns and numbers are paired by index alone, so reordering either list without the other would
// store, say, a seal number as a container number.
void writeRigColumns(const RigNumbers &rig, QJsonObject &row)
{
    const auto numbers = rig.numbers();
    for (std::size_t i = 0; i < rigRowColumns.size(); ++i)
        row.insert(rigRowColumns[i], *numbers[i]);
}

RigNumbers readRigColumns(const QJsonObject &row)
{
    RigNumbers rig;
    // The entries point into rig itself, so assigning through them in the loop fills the object
    // that is returned.
    const auto numbers = rig.numbers();
    for (std::size_t i = 0; i < rigRowColumns.size(); ++i)
        *numbers[i] = JsonFields::text(row, rigRowColumns[i]);
    return rig;
}

// The read side of both forms: the place, when the form keeps it apart, wins over the one
// stored with the last action.
void readLastAction(const QString &storage, const QString &separateLabel, LiveDriverStatus &status)
{
    const LiveDriverStatus::LastAction last = LiveDriverStatus::parseLastActionStorage(storage);
    status.lastAction = last.action;
    status.locationLabel = separateLabel.isEmpty() ? last.locationLabel : separateLabel;
}

// The normal form for comparing plates and internal numbers: " ab12 " and "AB12" become equal, and
// a text of spaces only becomes empty and counts as no number.
QString trimmedUpper(const QString &text)
{
    return text.trimmed().toUpper();
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// With both numbers the result is like "AB12 / 7"; with one it is that number alone, with none it
// is empty.
QString plateAndInternal(const RigUnit &unit)
{
    if (!unit.plate.isEmpty() && !unit.internal.isEmpty())
        return unit.plate + u" / "_s + unit.internal;
    return unit.plate.isEmpty() ? unit.internal : unit.plate;
}

QString withPlace(const QString &text, const QString &place)
{
    return isBlank(place) ? text : text + placeSeparator + place.trimmed();
}

// Every key under which a chassis can be recognised: both numbers together, and each alone,
// so that a row that names only the plate still meets a row that names both.
QStringList chassisKeys(const QString &plate, const QString &internal)
{
    // Plate "ab12" and internal "7" give "AB12|7", "p:AB12" and "i:7". With one number the
    // identity key equals the single key, so the list holds it twice; that does no harm, as
    // callers only look the keys up in a set or insert them there.
    QStringList keys;
    const QString identity = LiveDriverStatus::chassisIdentityKey(plate, internal);
    if (!identity.isEmpty())
        keys.append(identity);
    const QString upperPlate = trimmedUpper(plate);
    if (!upperPlate.isEmpty())
        keys.append(u"p:"_s + upperPlate);
    const QString upperInternal = trimmedUpper(internal);
    if (!upperInternal.isEmpty())
        keys.append(u"i:"_s + upperInternal);
    return keys;
}

// An empty optional leaves the field alone, whereas an optional holding an empty value clears it.
// That is how a caller tells "unchanged" from "removed".
template<typename T> void assignIfGiven(T &field, const std::optional<T> &value)
{
    if (value)
        field = *value;
}

} // namespace

LiveDriverStatus LiveDriverStatus::copyWith(const QDateTime &changedAt) const
{
    return copyWith(Changes{}, changedAt);
}

LiveDriverStatus LiveDriverStatus::copyWith(const Changes &changes,
                                            const QDateTime &changedAt) const
{
    LiveDriverStatus copy = *this;
    assignIfGiven(copy.driverName, changes.driverName);
    // A unit is replaced as a whole: a change that names only the plate also drops the old
    // internal number.
    assignIfGiven(copy.rig.truck, changes.truck);
    assignIfGiven(copy.rig.chassis, changes.chassis);
    assignIfGiven(copy.rig.container, changes.container);
    assignIfGiven(copy.rig.seal, changes.seal);
    assignIfGiven(copy.tripState, changes.tripState);
    assignIfGiven(copy.lastAction, changes.lastAction);
    assignIfGiven(copy.locationLabel, changes.locationLabel);
    assignIfGiven(copy.coordinates, changes.coordinates);
    assignIfGiven(copy.addressGps, changes.addressGps);
    assignIfGiven(copy.awaitingAssignmentHint, changes.awaitingAssignmentHint);
    copy.updatedAt = changedAt;
    return copy;
}

QJsonObject LiveDriverStatus::toSheetRow() const
{
    QJsonObject row = rig.toJson();
    writeTextFields(*this, &StatusTextField::sheetKey, row);
    row.insert(u"tripState"_s, enumName(tripState));
    // The place goes out twice, inside this text and under its own key; fromSheetRow prefers the
    // separate one and falls back to this when that is empty.
    row.insert(u"lastAction"_s, lastActionStorage());
    row.insert(u"locationLabel"_s, locationLabel);
    row.insert(u"updatedAt"_s, JsonFields::dateTimeText(updatedAt));
    return row;
}

LiveDriverStatus LiveDriverStatus::fromSheetRow(const QJsonObject &row, const QDateTime &now)
{
    LiveDriverStatus status;
    readTextFields(row, &StatusTextField::sheetKey, status);
    status.rig = RigNumbers::fromJson(row);
    status.tripState = enumFromName(JsonFields::text(row, u"tripState"), TripState::shiftActive);
    readLastAction(JsonFields::text(row, u"lastAction"), JsonFields::text(row, u"locationLabel"),
                   status);
    status.updatedAt = JsonFields::dateTime(row, u"updatedAt").value_or(now);
    return status;
}

QJsonObject LiveDriverStatus::toRow(const QDateTime &sentAt) const
{
    // The place has no column of its own here and survives only inside last_action. The awaiting
    // hint is not written, so a status read back has it false.
    QJsonObject row;
    writeTextFields(*this, &StatusTextField::rowColumn, row);
    writeRigColumns(rig, row);
    // Must come after writeTextFields, which has already put the name into driver_name; this
    // insert overwrites it.
    if (isParkedChassis())
        row.insert(u"driver_name"_s, QString());
    row.insert(u"trip_state"_s, enumName(tripState));
    row.insert(u"last_action"_s, lastActionStorage());
    row.insert(u"updated_at"_s, JsonFields::localIsoMicrosText(sentAt));
    return row;
}

LiveDriverStatus LiveDriverStatus::fromRow(const QJsonObject &row, const QDateTime &now)
{
    LiveDriverStatus status;
    readTextFields(row, &StatusTextField::rowColumn, status);
    status.rig = readRigColumns(row);
    status.tripState = enumFromName(JsonFields::text(row, u"trip_state"), TripState::idle);
    // The empty label makes readLastAction take the place from the stored action text.
    readLastAction(JsonFields::text(row, u"last_action"), QString(), status);
    status.updatedAt = JsonFields::dateTime(row, u"updated_at").value_or(now);
    return status;
}

QString LiveDriverStatus::parkedDriverId(const QString &plate, const QString &internal)
{
    const QString upperPlate = trimmedUpper(plate);
    // The plate wins over the internal number: "ab12" with "7" gives "pc:AB12", and an empty plate
    // gives "pc:7". With neither number the result is the bare prefix, which parkedIdsForChassis
    // avoids by returning early.
    return parkedPrefix + (upperPlate.isEmpty() ? trimmedUpper(internal) : upperPlate);
}

QStringList LiveDriverStatus::parkedIdsForChassis(const QString &plate, const QString &internal)
{
    const QString upperPlate = trimmedUpper(plate);
    const QString upperInternal = trimmedUpper(internal);
    if (upperPlate.isEmpty() && upperInternal.isEmpty())
        return {};
    // The id that parkedDriverId would give now comes first, then the one from the other number:
    // "ab12" and "7" give "pc:AB12", "pc:7". The contains test keeps the preferred id from being
    // added again.
    QStringList ids{parkedDriverId(plate, internal)};
    for (const QString &number : {upperPlate, upperInternal}) {
        const QString id = parkedPrefix + number;
        if (!number.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

QString LiveDriverStatus::unavailableDriverId(const QString &companyId, const QString &phone)
{
    // Company and phone are normalised so that the same pair gives the same id however the
    // company's case or outer spaces vary.
    return unavailablePrefix + companyId.trimmed().toLower() + u':'
        + InputNormalizer::cleanPhone(phone);
}

bool LiveDriverStatus::isUnavailableStubId(const QString &id)
{
    return id.trimmed().toLower().startsWith(unavailablePrefix);
}

QString LiveDriverStatus::realPhoneFromDriverId(const QString &id)
{
    QString text = id.trimmed();
    if (isUnavailableStubId(text)) {
        // "off:acme:123" splits into "off", "acme" and "123", and what follows the second colon is
        // taken as the phone. A stub id with fewer than three parts is passed on whole to
        // cleanPhone.
        const QStringList parts = text.split(u':');
        if (parts.size() > 2)
            text = parts.mid(2).join(u':');
    }
    return InputNormalizer::cleanPhone(text);
}

QString LiveDriverStatus::chassisIdentityKey(const QString &plate, const QString &internal)
{
    // The forms differ by how many numbers are known, so "AB12|7" and "p:AB12" are unequal even
    // for one chassis. Matching such rows needs chassisKeys or matchesChassis.
    const QString upperPlate = trimmedUpper(plate);
    const QString upperInternal = trimmedUpper(internal);
    if (!upperPlate.isEmpty() && !upperInternal.isEmpty())
        return upperPlate + u'|' + upperInternal;
    if (!upperPlate.isEmpty())
        return u"p:"_s + upperPlate;
    if (!upperInternal.isEmpty())
        return u"i:"_s + upperInternal;
    return {};
}

QString LiveDriverStatus::lastActionStorage() const
{
    const QString place = locationLabel.trimmed();
    return place.isEmpty() ? enumName(lastAction) : enumName(lastAction) + u'|' + place;
}

LiveDriverStatus::LastAction LiveDriverStatus::parseLastActionStorage(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Only the first bar separates, so a place that contains bars itself comes back whole:
    // "name|A|B" gives the place "A|B". Without a bar the entire text is the action name and the
    // place is empty.
    const qsizetype bar = trimmed.indexOf(u'|');
    const QStringView name = bar < 0 ? QStringView(trimmed) : QStringView(trimmed).left(bar);
    return {
        .action = enumFromName(name, TripAction::shiftStart),
        .locationLabel = bar < 0 ? QString() : trimmed.mid(bar + 1).trimmed(),
    };
}

PlannerMapPartition
LiveDriverStatus::partitionForPlannerMap(const QList<LiveDriverStatus> &statuses)
{
    PlannerMapPartition partition;
    QList<LiveDriverStatus> parked;
    for (const LiveDriverStatus &status : statuses) {
        // Without coordinates there is nothing to draw, and the row takes no further part: a
        // driver skipped here does not hide a parked row of the chassis he carries.
        if (isBlank(status.coordinates))
            continue;
        if (status.isParkedChassis()) {
            // A parked row without any number has no key by which to compare it with the others,
            // so it is dropped.
            if (status.hasChassis())
                parked.append(status);
        } else if (!status.isClosedShiftOnMap()) {
            partition.drivers.append(status);
        }
    }

    // Keys of chassis already accounted for. It is filled from the drivers first, so that a
    // chassis under a driver on the map is not shown as parked too.
    QSet<QString> taken;
    for (const LiveDriverStatus &driver : std::as_const(partition.drivers)) {
        if (driver.hasChassis()) {
            for (const QString &key :
                 chassisKeys(driver.rig.chassis.plate, driver.rig.chassis.internal))
                taken.insert(key);
        }
    }

    // Newest first is what makes the loop below keep the latest row of each chassis; rows with
    // equal times stay in input order.
    std::stable_sort(parked.begin(), parked.end(),
                     [](const LiveDriverStatus &a, const LiveDriverStatus &b) {
                         return a.updatedAt > b.updatedAt;
                     });
    for (const LiveDriverStatus &chassis : std::as_const(parked)) {
        const QStringList keys
            = chassisKeys(chassis.rig.chassis.plate, chassis.rig.chassis.internal);
        // One shared key is enough. If a newer row took "AB12|7", "p:AB12" and "i:7", an older row
        // naming only plate "ab12" meets "p:AB12" and is skipped.
        const bool seen = std::any_of(keys.cbegin(), keys.cend(),
                                      [&](const QString &key) { return taken.contains(key); });
        if (seen)
            continue;
        for (const QString &key : keys)
            taken.insert(key);
        partition.parkedChassis.append(chassis);
    }
    return partition;
}

bool LiveDriverStatus::isParkedChassis() const
{
    return driverId.startsWith(parkedPrefix);
}

bool LiveDriverStatus::isUnavailableStub() const
{
    // Either sign suffices: the id of a stub row, or the trip state on a row that has an ordinary
    // phone id.
    return isUnavailableStubId(driverId) || tripState == TripState::unavailable;
}

bool LiveDriverStatus::isShiftOpenForAssignment() const
{
    if (isParkedChassis() || isUnavailableStub())
        return false;
    const bool shiftClosed = tripState == TripState::idle || tripState == TripState::tripFinished
        || tripState == TripState::unavailable;
    // A break closes the driver to assignment although his shift goes on, whatever open trip state
    // he is in.
    return !shiftClosed && lastAction != TripAction::breakStart;
}

bool LiveDriverStatus::isAwaitingAssignment() const
{
    // The trip state counts by itself, even during a break, while the hint counts only with an
    // open shift. A hint left over on a closed shift therefore has no effect here.
    return tripState == TripState::awaitingTask
        || (awaitingAssignmentHint && isShiftOpenForAssignment());
}

bool LiveDriverStatus::isClosedShiftOnMap() const
{
    return !isParkedChassis()
        && (tripState == TripState::idle || tripState == TripState::tripFinished
            || tripState == TripState::unavailable);
}

bool LiveDriverStatus::hasTruck() const
{
    return !isBlank(rig.truck.plate) || !isBlank(rig.truck.internal);
}

bool LiveDriverStatus::hasChassis() const
{
    return !isBlank(rig.chassis.plate) || !isBlank(rig.chassis.internal);
}

bool LiveDriverStatus::hasContainer() const
{
    return !isBlank(rig.container.number);
}

bool LiveDriverStatus::matchesChassis(const QString &plate, const QString &internal) const
{
    const QString upperPlate = trimmedUpper(plate);
    const QString upperInternal = trimmedUpper(internal);
    // Either number may match alone. The emptiness checks keep two chassis with missing numbers
    // from being taken for the same one.
    return (!upperPlate.isEmpty() && upperPlate == trimmedUpper(rig.chassis.plate))
        || (!upperInternal.isEmpty() && upperInternal == trimmedUpper(rig.chassis.internal));
}

QString LiveDriverStatus::displayTruck() const
{
    return plateAndInternal(rig.truck);
}

QString LiveDriverStatus::displayChassis() const
{
    return plateAndInternal(rig.chassis);
}

QString LiveDriverStatus::mapBadgeLabel() const
{
    // Falls through truck, chassis and container to the id, so the badge shows the most telling
    // number there is. Within a unit the plate is preferred to the internal number.
    const QString truck = displayTruck();
    if (!truck.isEmpty())
        return isBlank(rig.truck.plate) ? truck : rig.truck.plate.trimmed();
    const QString chassis = displayChassis();
    if (hasChassis() && !chassis.isEmpty())
        return isBlank(rig.chassis.plate) ? chassis : rig.chassis.plate.trimmed();
    if (hasContainer())
        return rig.container.number.trimmed().toUpper();
    return driverId;
}

QString LiveDriverStatus::plannerDriverLabel() const
{
    if (isParkedChassis())
        return {};
    if (!isBlank(driverName))
        return driverName.trimmed();
    const QString phone = realPhoneFromDriverId(driverId);
    return phone.isEmpty() ? QString() : u'+' + phone;
}

QString LiveDriverStatus::plannerLastActionLabel() const
{
    if (isParkedChassis())
        return S::u(u"🔓 ВІДЧЕПИТИ ШАСІ"_s);
    // Break and traffic jam are tested before the closed trip states, so they are shown even when
    // the trip state is idle or finished.
    if (lastAction == TripAction::breakStart)
        return S::u(u"☕ ПЕРЕРВА"_s);
    if (lastAction == TripAction::trafficJam)
        return withPlace(S::u(u"🚦 ЗАТОР"_s), locationLabel);
    if (tripState == TripState::idle || tripState == TripState::tripFinished)
        return S::u(u"🛑 КІНЕЦЬ ЗМІНИ"_s);
    if (lastAction == TripAction::gateIn || lastAction == TripAction::gateOut)
        return withPlace(label(lastAction), locationLabel);
    return label(lastAction);
}

QString LiveDriverStatus::plannerStatusLabel() const
{
    if (isParkedChassis())
        return u"Відчеплене шасі"_s;
    if (isUnavailableStub())
        return u"Недоступний"_s;
    if (tripState == TripState::idle || tripState == TripState::tripFinished)
        return u"Зміна закрита"_s;
    if (lastAction == TripAction::breakStart)
        return u"☕ Перерва"_s;
    // Stubs, closed shifts and breaks have returned by now, so this test agrees with
    // isAwaitingAssignment. It precedes the whereabouts, so a free driver who has just left a gate
    // shows as awaiting, not as on the road.
    if (tripState == TripState::awaitingTask || awaitingAssignmentHint)
        return u"⏳ Очікує завдання"_s;
    switch (plannerWhereabouts()) {
    case PlannerWhereabouts::atPlace:
        // plannerWhereabouts gives atPlace for an arrival or for the inQueue state; without gateIn
        // as last action it can only be the queue.
        return lastAction == TripAction::gateIn ? withPlace(u"На терміналі"_s, locationLabel)
                                                : S::u(u"У черзі"_s);
    case PlannerWhereabouts::onRoad:
        return u"В дорозі"_s;
    case PlannerWhereabouts::unsaid:
        break;
    }
    return label(tripState);
}

LiveDriverStatus::PlannerWhereabouts LiveDriverStatus::plannerWhereabouts() const
{
    // The last action outranks the trip state: a driver still marked inQueue whose last action is
    // gateOut counts as on the road.
    if (lastAction == TripAction::gateIn)
        return PlannerWhereabouts::atPlace;
    if (lastAction == TripAction::gateOut || lastAction == TripAction::shiftStart)
        return PlannerWhereabouts::onRoad;
    if (tripState == TripState::inQueue)
        return PlannerWhereabouts::atPlace;
    return PlannerWhereabouts::unsaid;
}

FleetMapUnitKind LiveDriverStatus::mapUnitKind() const
{
    if (isParkedChassis() || (hasChassis() && !hasTruck())) {
        return hasContainer() ? FleetMapUnitKind::chassisWithContainer
                              : FleetMapUnitKind::emptyChassis;
    }
    if (hasTruck() && hasChassis())
        return hasContainer() ? FleetMapUnitKind::truckChassisContainer
                              : FleetMapUnitKind::truckWithChassis;
    // A truck with a container must have a chassis under it even when none was entered.
    if (hasTruck() && hasContainer())
        return FleetMapUnitKind::truckChassisContainer;
    // Also the answer when no number is known at all, or only a container's.
    return FleetMapUnitKind::singleTruck;
}

LiveDriverStatus
LiveDriverStatus::withAwaitingFromRoute(const QSet<QString> &phonesWithOpenStops) const
{
    // Returns the status with its hint untouched, as the route says nothing about a closed shift
    // and a driver already awaiting needs no hint.
    if (!isShiftOpenForAssignment() || tripState == TripState::awaitingTask)
        return *this;
    // The set is searched by the form cleanPhone returns, so its phones must be in that form too;
    // otherwise a driver with open stops would be shown as free.
    const QString phone = realPhoneFromDriverId(driverId);
    if (phone.isEmpty())
        return *this;
    LiveDriverStatus hinted = *this;
    // Assigned in both directions, so a hint from an earlier pass is cleared once the driver has
    // an open stop. Setting the field directly, not through copyWith, is what leaves updatedAt as
    // it was.
    hinted.awaitingAssignmentHint = !phonesWithOpenStops.contains(phone);
    return hinted;
}
