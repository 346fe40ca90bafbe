/*
 * Moves a driver between companies, or ends his shift, by pushing live status rows. Both entry
 * points reduce the phone and company ids to comparable keys and return before any write when one
 * is empty or the session does not act for the company. A move then finds the driver's present
 * row, derives the new rows from it and sends them one after another; a shift's end builds its
 * rows from the arguments alone. The member objects are held by reference or value and not changed
 * here, so the state of a move lives in its coroutine.
 */
#include "driver_logistics_switch.h"

#include "core/models/common/input_normalizer.h"
#include "core/platform/clock.h"
#include "core/session/frame_logging.h"
#include "services/backend/event_log_backend.h"

using namespace Qt::StringLiterals;

namespace {

// Trimmed and lower-cased so that ids can be compared as plain strings: " Acme " and "acme" give
// the same key.
QString companyKey(const QString &companyId)
{
    return companyId.trimmed().toLower();
}

// A row of the driver himself: not a parked chassis or an unavailable stub, under his digits.
bool isDriversOwnRow(const LiveDriverStatus &status, const QString &digits)
{
    // The row's id goes through the same cleanPhone as the digits it is compared with, so both
    // sides have one form.
    return !status.driverId.startsWith(u"pc:"_s)
        && !LiveDriverStatus::isUnavailableStubId(status.driverId)
        && status.tripState != TripState::unavailable
        && InputNormalizer::cleanPhone(status.driverId) == digits;
}

// Mid-shift the work goes on: a state without a running shift arrives as an active shift.
TripState stateInNewCompany(const std::optional<LiveDriverStatus> &found, bool midShift)
{
    // Off shift the driver arrives unavailable whatever state his old row shows, so a move alone
    // does not put him to work.
    if (!midShift)
        return TripState::unavailable;
    if (!found || found->tripState == TripState::idle || found->tripState == TripState::tripFinished
        || found->tripState == TripState::unavailable)
        return TripState::shiftActive;
    return found->tripState;
}

} // namespace

DriverLogisticsSwitch::DriverLogisticsSwitch(EventLogBackend &sender, Clock &clock,
                                             LogisticsCompanies companies, QObject *parent)
    : QObject(parent)
    , m_sender(sender)
    , m_clock(clock)
    , m_companies(companies)
{
}

// Sets only the key fields and the time; the caller must fill in name, action and state before
// pushing the row.
LiveDriverStatus DriverLogisticsSwitch::row(const QString &companyId, const QString &driverId) const
{
    LiveDriverStatus status;
    status.companyId = companyId;
    status.driverId = driverId;
    status.updatedAt = m_clock.now();
    return status;
}

Guarded<bool> DriverLogisticsSwitch::switchLogistics(Move move)
{
    const QString digits = InputNormalizer::cleanPhone(move.phone);
    const QString from = companyKey(move.fromCompany);
    const QString to = companyKey(move.toCompany);
    // The keys are compared, not the raw ids, so a move from "Acme" to "acme " counts as the same
    // company and ends here.
    if (digits.isEmpty() || from.isEmpty() || to.isEmpty() || from == to)
        co_return false;
    // Both companies are checked before the first write, because a move touches rows in each; a
    // refusal after the old stub was sent would leave the move half done.
    if (!m_companies.actsFor(from) || !m_companies.actsFor(to)) {
        qCWarning(lcFrame).noquote()
            << u"[LogisticsSwitch] move from %1 to %2 refused: the session does not act for "
               "both companies"_s.arg(from, to);
        co_return false;
    }
    // Awaited before the statuses are fetched, so the old company's entry is finished before any
    // row is read or written. An empty function is skipped, since calling one would throw.
    if (move.midShift && move.beforeSwitch) {
        auto before = move.beforeSwitch();
        co_await before;
    }
    const std::optional<LiveDriverStatus> found = co_await currentRow(digits, from, to);
    // The name given with the move wins; a blank one falls back to the name in the found row, and
    // without a row it stays empty.
    const QString name = !move.driverName.trimmed().isEmpty()
        ? move.driverName.trimmed()
        : (found ? found->driverName : QString());
    const TripAction lastAction = found ? found->lastAction : TripAction::shiftStart;

    // The stub has its own id, built from company and digits, so it stands beside the driver's row
    // and does not replace it.
    LiveDriverStatus oldStub = row(from, LiveDriverStatus::unavailableDriverId(from, digits));
    oldStub.driverName = name;
    oldStub.lastAction = lastAction;
    oldStub.tripState = TripState::unavailable;
    if (found)
        oldStub.locationLabel = found->locationLabel;

    // Starts from a copy of the found row so that fields not set below, such as the location,
    // carry over to the new company. Company, id, state and time must then be overwritten, or the
    // row would still describe the old place.
    LiveDriverStatus driver = found ? *found : LiveDriverStatus{};
    driver.companyId = to;
    driver.driverId = digits;
    driver.driverName = name;
    driver.lastAction = lastAction;
    driver.tripState = stateInNewCompany(found, move.midShift);
    driver.awaitingAssignmentHint = false;
    driver.updatedAt = m_clock.now();

    // The new company may hold a stub from an earlier absence. Pushing the same id with a finished
    // trip takes away its unavailable state; the name is left at its default.
    LiveDriverStatus newStub = row(to, LiveDriverStatus::unavailableDriverId(to, digits));
    newStub.lastAction = TripAction::shiftStart;
    newStub.tripState = TripState::tripFinished;

    // Each push is awaited before the next, which keeps the rows in this order: old stub, driver,
    // new stub.
    const WriteResult oldStubWritten = co_await m_sender.pushLiveStatus(oldStub);
    Q_UNUSED(oldStubWritten) // a row that was not sent waits in the offline queue
    const WriteResult driverWritten = co_await m_sender.pushLiveStatus(driver);
    const WriteResult newStubWritten = co_await m_sender.pushLiveStatus(newStub);
    Q_UNUSED(newStubWritten)
    // Each company keeps its own row of the driver: the one he leaves stops showing him at work.
    if (found && found->companyId == from) {
        // Copied from the found row so that its id stays exactly as stored. When the row found
        // belongs to another company, this step is skipped.
        LiveDriverStatus left = *found;
        left.driverName = name;
        left.tripState = TripState::unavailable;
        left.awaitingAssignmentHint = false;
        left.updatedAt = m_clock.now();
        const WriteResult leftWritten = co_await m_sender.pushLiveStatus(left);
        Q_UNUSED(leftWritten)
    }
    // The stubs' results do not count: true means the driver's own row in the new company was
    // stored.
    co_return driverWritten.stored;
}

Guarded<std::optional<LiveDriverStatus>>
DriverLogisticsSwitch::currentRow(QString digits, QString fromCompany, QString toCompany)
{
    const LiveStatusQuery query{
        .companyId = fromCompany, .additionalCompanyIds = {toCompany}, .includeAllCompanies = true};
    const ReadResult<QList<LiveDriverStatus>> statuses = co_await m_sender.fetchLiveStatuses(query);
    // Without the statuses the move goes on as for a driver without a row.
    for (const LiveDriverStatus &status : statuses.valueOr({})) {
        // The first match in the order the backend returns wins, even if several companies hold a
        // row for these digits.
        if (isDriversOwnRow(status, digits))
            co_return status;
    }
    co_return std::nullopt;
}

Guarded<> DriverLogisticsSwitch::markUnavailableEverywhere(QString companyId, QString driverName,
                                                           QString phone, QStringList linkedGroups)
{
    const QString digits = InputNormalizer::cleanPhone(phone);
    const QString company = companyKey(companyId);
    if (digits.isEmpty() || company.isEmpty())
        co_return;
    if (!m_companies.actsFor(company)) {
        qCWarning(lcFrame).noquote()
            << u"[LogisticsSwitch] shift end in %1 not marked: the session does not act for it"_s
                   .arg(company);
        co_return;
    }
    // Capturing driverName by reference holds across the awaits below because it is a by-value
    // parameter, kept in the coroutine frame.
    const auto unavailable = [this, &driverName](const QString &id, const QString &inCompany) {
        LiveDriverStatus status = row(inCompany, id);
        status.driverName = driverName;
        status.lastAction = TripAction::shiftEnd;
        status.tripState = TripState::unavailable;
        return status;
    };
    const LiveDriverStatus driver = unavailable(digits, company);
    const WriteResult driverWritten = co_await m_sender.pushLiveStatus(driver);
    Q_UNUSED(driverWritten) // a row that was not sent waits in the offline queue

    QStringList stubCompanies{company};
    // Starts with the home company, so a linked group that repeats it, or one listed twice in
    // different case, gets a single stub. A group the session does not act for is passed over
    // without stopping the rest.
    for (const QString &linked : std::as_const(linkedGroups)) {
        const QString key = companyKey(linked);
        if (key.isEmpty() || stubCompanies.contains(key))
            continue;
        if (!m_companies.actsFor(key)) {
            qCInfo(lcFrame).noquote()
                << u"[LogisticsSwitch] no stub in %1: the session does not act for it"_s.arg(key);
            continue;
        }
        stubCompanies.append(key);
    }
    for (const QString &stubCompany : std::as_const(stubCompanies)) {
        const LiveDriverStatus stub
            = unavailable(LiveDriverStatus::unavailableDriverId(stubCompany, digits), stubCompany);
        const WriteResult stubWritten = co_await m_sender.pushLiveStatus(stub);
        Q_UNUSED(stubWritten)
    }
}
