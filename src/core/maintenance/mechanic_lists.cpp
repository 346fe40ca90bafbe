#include "mechanic_lists.h"

#include "core/auth/role_access.h"
#include "core/l10n/s.h"
#include "services/backend/data_sender.h"
#include "services/queued/queued_data_sender.h"

using namespace Qt::StringLiterals;

namespace {

// Whether any of the texts, upper-cased, holds the needle (already upper-cased).
bool anyHolds(const QString &needle, std::initializer_list<QString> texts)
{
    return std::ranges::any_of(texts,
                               [&needle](const QString &text) { return text.toUpper().contains(needle); });
}

} // namespace

MechanicFleetList::MechanicFleetList(AuthSession session, Services services, QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_services(services)
{
}

bool MechanicFleetList::canRead() const
{
    return RoleAccess::canReadBoardJournal(m_session.effectiveRoles());
}

QList<FleetUnitRef> MechanicFleetList::visible() const
{
    const QString needle = m_search.trimmed().toUpper();
    if (needle.isEmpty())
        return m_units;
    QList<FleetUnitRef> shown;
    for (const FleetUnitRef &unit : m_units) {
        if (anyHolds(needle, {unit.displayTitle(), unit.label, unit.plate, unit.internal}))
            shown.append(unit);
    }
    return shown;
}

void MechanicFleetList::setSearch(const QString &text)
{
    m_search = text;
    Q_EMIT changed();
}

void MechanicFleetList::load()
{
    launch(read());
}

LaunchedTask MechanicFleetList::read()
{
    m_loading = true;
    Q_EMIT changed();
    const ReadResult<QList<FleetUnitRef>> units
        = co_await m_services.backend.fetchCompanyFleetUnits(m_session.companyId());
    m_units = units.valueOr({});
    m_loading = false;
    Q_EMIT changed();
}

RepairHistoryList::RepairHistoryList(AuthSession session, Services services, QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_services(services)
{
}

bool RepairHistoryList::canRead() const
{
    return RoleAccess::canReadBoardJournal(m_session.effectiveRoles());
}

bool RepairHistoryList::keeps(RepairHistoryFilter filter, BoardJournalEntryType type)
{
    using Type = BoardJournalEntryType;
    switch (filter) {
    case RepairHistoryFilter::all:
        return true;
    case RepairHistoryFilter::repairs:
        return type == Type::breakdown || type == Type::service;
    case RepairHistoryFilter::fuel:
        return type == Type::fuelDiesel || type == Type::fuelAdblue;
    case RepairHistoryFilter::remarks:
        return type == Type::remark;
    }
    Q_UNREACHABLE();
    return false;
}

QString RepairHistoryList::filterCaption(RepairHistoryFilter filter)
{
    switch (filter) {
    case RepairHistoryFilter::all:
        return S::u(u"Усе"_s);
    case RepairHistoryFilter::repairs:
        return S::u(u"Ремонти"_s);
    case RepairHistoryFilter::fuel:
        return S::u(u"Заправки"_s);
    case RepairHistoryFilter::remarks:
        return S::u(u"Зауваження"_s);
    }
    Q_UNREACHABLE();
    return {};
}

QList<BoardJournalEntry> RepairHistoryList::visible() const
{
    const QString needle = m_search.trimmed().toUpper();
    QList<BoardJournalEntry> shown;
    for (const BoardJournalEntry &entry : m_entries) {
        if (!keeps(m_filter, entry.entryType))
            continue;
        if (needle.isEmpty()
            || anyHolds(needle, {entry.unitLabel, entry.unitPlate, entry.unitInternal, entry.body,
                                 BoardJournalEntryTypes::sourceLabel(entry.entryType)}))
            shown.append(entry);
    }
    return shown;
}

void RepairHistoryList::setSearch(const QString &text)
{
    m_search = text;
    Q_EMIT changed();
}

void RepairHistoryList::setFilter(RepairHistoryFilter filter)
{
    m_filter = filter;
    Q_EMIT changed();
}

void RepairHistoryList::load()
{
    launch(read());
}

LaunchedTask RepairHistoryList::read()
{
    m_loading = true;
    Q_EMIT changed();
    const ReadResult<QList<BoardJournalEntry>> entries
        = co_await m_services.backend.fetchCompanyBoardJournal(
            m_session.companyId(), QueuedDataSender::companyBoardJournalLimit);
    m_entries = entries.valueOr({});
    m_loading = false;
    Q_EMIT changed();
}

FleetUnitRef RepairHistoryList::unitOf(const BoardJournalEntry &entry)
{
    return {.unitType = entry.unitType,
            .label = entry.unitLabel,
            .plate = entry.unitPlate,
            .internal = entry.unitInternal,
            .openCount = 0};
}

QString RepairHistoryList::shortTime(const QDateTime &at)
{
    return at.toLocalTime().toString(u"dd.MM HH:mm"_s);
}
