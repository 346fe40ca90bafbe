/*
 * Looks for the driver's own row on the live status board and, when it names another company than
 * the active one, shows a notice and then emits the switch. A closed shift or a notice already
 * showing ends the poll early. The session must also act for the new company, which is passed on
 * only through the signal.
 */
#include "owner_switch_poll.h"

#include "busy_flag.h"
#include "core/models/common/input_normalizer.h"
#include "core/models/trips/live_driver_status.h"
#include "core/platform/launched_task.h"
#include "driver_logging.h"
#include "services/backend/event_log_backend.h"

using namespace Qt::StringLiterals;

namespace {

LaunchedTask pollOwnerSwitchInBackground(OwnerSwitchPoll *owner)
{
    auto polling = owner->poll();
    co_await polling;
}

QString switchCompanyKey(const QString &companyId)
{
    return companyId.trimmed().toLower();
}

} // namespace

OwnerSwitchPoll::OwnerSwitchPoll(EventLogBackend &liveBoard, LogisticsCompanies companies,
                                 InputsSource inputs, QObject *parent)
    : QObject(parent)
    , m_liveBoard(liveBoard)
    , m_companies(companies)
    , m_inputs(std::move(inputs))
{
}

void OwnerSwitchPoll::startPoll()
{
    launch(pollOwnerSwitchInBackground(this));
}

// Ids are compared after phone cleaning, and the first matching row wins. A blank or unchanged
// company gives none: " ACME" on the row and "acme" as the active company share one key.
std::optional<QString> OwnerSwitchPoll::switchTarget(const QList<LiveDriverStatus> &rows,
                                                     const QString &driverId,
                                                     const QString &activeCompanyId)
{
    const QString digits = InputNormalizer::cleanPhone(driverId);
    if (digits.isEmpty())
        return std::nullopt;
    // Rows with a "pc:" or stub id are passed over even if their cleaned id equals the driver's.
    const auto own
        = std::find_if(rows.cbegin(), rows.cend(), [&digits](const LiveDriverStatus &row) {
              return !row.driverId.startsWith(u"pc:"_s)
                  && !LiveDriverStatus::isUnavailableStubId(row.driverId)
                  && InputNormalizer::cleanPhone(row.driverId) == digits;
          });
    if (own == rows.cend())
        return std::nullopt;
    const QString to = switchCompanyKey(own->companyId);
    if (to.isEmpty() || to == switchCompanyKey(activeCompanyId))
        return std::nullopt;
    return to;
}

Guarded<> OwnerSwitchPoll::poll()
{
    // Read once before the first wait, so the query, the comparison and the notice all use the
    // same active company.
    const Inputs inputs = m_inputs();
    if (!inputs.shiftOpen || m_noticeOpen)
        co_return;
    const LiveStatusQuery query{.companyId = inputs.activeCompanyId,
                                .additionalCompanyIds = inputs.linkedGroups,
                                .includeAllCompanies = true};
    auto fetching = m_liveBoard.fetchLiveStatuses(query);
    const ReadResult<QList<LiveDriverStatus>> rows = co_await fetching;
    // A poll that started earlier may have opened the notice meanwhile.
    if (!rows.ok() || m_noticeOpen || !m_prompts)
        co_return;
    const std::optional<QString> to = switchTarget(*rows, inputs.driverId, inputs.activeCompanyId);
    if (!to)
        co_return;
    if (!m_companies.actsFor(*to)) {
        qCWarning(lcDriver).noquote()
            << u"[Driver] company switch to %1 refused: the session does not act for it"_s.arg(*to);
        co_return;
    }
    // Held while the notice shows, so another poll stops at one of the checks above instead of
    // opening a second one.
    BusyFlag noticeOpen(this, [this](bool open) { m_noticeOpen = open; });
    const LogisticsSwitchNotice notice{.fromCompanyId = switchCompanyKey(inputs.activeCompanyId),
                                       .toCompanyId = *to};
    auto showing = m_prompts->showLogisticsSwitched(notice);
    co_await showing;
    // Cleared before the signal, so a slot that polls again is not turned away.
    noticeOpen.release();
    if (m_prompts)
        Q_EMIT switched(*to);
}
