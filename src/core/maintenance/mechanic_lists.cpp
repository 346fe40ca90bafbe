/*
 * Gives mechanics two searchable lists: the company's fleet units and the journal entries of all
 * its units. The shared base holds the session, the search text and the loading state; each list
 * adds its own read and its own visible(). Reading fills the full list, while a search or filter
 * only changes what visible() picks from it, so neither asks the backend again. visible() builds a
 * new list on every call and keeps the order of the read.
 */
#include "mechanic_lists.h"

#include "core/auth/role_access.h"
#include "core/l10n/s.h"
#include "services/backend/data_sender.h"
#include "services/queued/queued_data_sender.h"

using namespace Qt::StringLiterals;

MechanicList::MechanicList(AuthSession session, Services services, QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_services(services)
{
}

bool MechanicList::canRead() const
{
    // The same right that opens one unit's board journal opens both lists.
    return RoleAccess::canReadBoardJournal(m_session.effectiveRoles());
}

void MechanicList::setSearch(const QString &text)
{
    // Kept as typed; trimming and upper-casing wait until the search runs.
    m_search = text;
    Q_EMIT changed();
}

bool MechanicList::searchFinds(std::initializer_list<QString> texts) const
{
    // Both sides are upper-cased, so case does not matter, and a match may lie anywhere: " ab "
    // finds "XAB12". A search of nothing but spaces finds everything.
    const QString needle = m_search.trimmed().toUpper();
    return needle.isEmpty() || std::ranges::any_of(texts, [&needle](const QString &text) {
               return text.toUpper().contains(needle);
           });
}

// Called first by the read() of both lists, so listeners hear of the loading before the backend is
// asked; finishRead() ends what this begins.
void MechanicList::startRead()
{
    m_loading = true;
    Q_EMIT changed();
}

MechanicFleetList::MechanicFleetList(AuthSession session, Services services, QObject *parent)
    : MechanicList(std::move(session), services, parent)
{
}

QList<FleetUnitRef> MechanicFleetList::visible() const
{
    QList<FleetUnitRef> shown;
    for (const FleetUnitRef &unit : m_units) {
        // One matching text is enough, so a unit is found by its title, label, plate or internal
        // field alike.
        if (searchFinds({unit.displayTitle(), unit.label, unit.plate, unit.internal}))
            shown.append(unit);
    }
    return shown;
}

void MechanicFleetList::load()
{
    launch(read());
}

LaunchedTask MechanicFleetList::read()
{
    startRead();
    const ReadResult<QList<FleetUnitRef>> units
        = co_await backend().fetchCompanyFleetUnits(session().companyId());
    finishRead(units, m_units);
}

RepairHistoryList::RepairHistoryList(AuthSession session, Services services, QObject *parent)
    : MechanicList(std::move(session), services, parent)
{
}

// Apart from all, the filters split the entry types without overlap: breakdown and service are
// repairs, the two fuels are refuelling, and remark stands alone. A new type matches none of these
// three until it is added here, and shows only under all.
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
    // Captions are looked up on each call, so they follow a change of language when they are asked
    // for again.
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
    QList<BoardJournalEntry> shown;
    for (const BoardJournalEntry &entry : m_entries) {
        // An entry must pass both the filter and the search. The type is searched by its source
        // label, not by its translation, so a search for the type's name must use the source
        // wording.
        if (keeps(m_filter, entry.entryType)
            && searchFinds({entry.unitLabel, entry.unitPlate, entry.unitInternal, entry.body,
                            BoardJournalEntryTypes::sourceLabel(entry.entryType)}))
            shown.append(entry);
    }
    return shown;
}

void RepairHistoryList::setFilter(RepairHistoryFilter filter)
{
    // The search text stays as it is, so the new filter works together with it.
    m_filter = filter;
    Q_EMIT changed();
}

void RepairHistoryList::load()
{
    launch(read());
}

LaunchedTask RepairHistoryList::read()
{
    startRead();
    // The number of entries asked for is limited, so search and filter see only the entries that
    // this read brought.
    const ReadResult<QList<BoardJournalEntry>> entries
        = co_await backend().fetchCompanyBoardJournal(session().companyId(),
                                                      QueuedDataSender::companyBoardJournalLimit);
    finishRead(entries, m_entries);
}

FleetUnitRef RepairHistoryList::unitOf(const BoardJournalEntry &entry)
{
    // Rebuilds the unit from the details stored in the entry, without looking it up in the fleet.
    // The open count is not taken from anywhere, so the 0 does not mean that the unit has no open
    // reports.
    return {.unitType = entry.unitType,
            .label = entry.unitLabel,
            .plate = entry.unitPlate,
            .internal = entry.unitInternal,
            .openCount = 0};
}

QString RepairHistoryList::shortTime(const QDateTime &at)
{
    // The year is left out, so entries from the same day of different years look alike.
    return at.toLocalTime().toString(u"dd.MM HH:mm"_s);
}
