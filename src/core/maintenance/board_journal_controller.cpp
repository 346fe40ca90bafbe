/*
 * Reads one unit's journal from the backend and sends new entries to it, telling listeners of each
 * step through changed(). An add runs through store(), which reports its outcome by added() and
 * then rereads the journal, so a new entry reaches the list only by that reread.
 */
#include "board_journal_controller.h"

#include "core/auth/role_access.h"
#include "services/backend/data_sender.h"
#include "services/queued/queued_data_sender.h"

#include <algorithm>

BoardJournalController::BoardJournalController(AuthSession session, FleetUnitRef unit,
                                               Services services, QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_unit(std::move(unit))
    , m_services(services)
{
}

bool BoardJournalController::canWrite() const
{
    // Writing has no right of its own: whoever may read the journal may add to it.
    return RoleAccess::canReadBoardJournal(m_session.effectiveRoles());
}

bool BoardJournalController::holdsLocalEntries() const
{
    return std::ranges::any_of(m_entries, &BoardJournalEntry::localOnly);
}

void BoardJournalController::load()
{
    launch(read());
}

LaunchedTask BoardJournalController::read()
{
    m_loading = true;
    Q_EMIT changed();
    const ReadResult<QList<BoardJournalEntry>> entries
        = co_await m_services.backend.fetchBoardJournal(m_session.companyId(), m_unit.label,
                                                        m_unit.unitType,
                                                        QueuedDataSender::boardJournalLimit);
    // A read that gives no value leaves the list empty; entries read earlier are not kept.
    m_entries = entries.valueOr({});
    m_loading = false;
    Q_EMIT changed();
}

void BoardJournalController::add(const BoardJournalEntry &entry)
{
    // One entry is saved at a time; an add during a save is dropped without an added() signal.
    if (!canWrite() || m_saving)
        return;
    launch(store(entry));
}

// The entry is taken by value, because the coroutine may still need it after the caller's
// reference is gone.
LaunchedTask BoardJournalController::store(BoardJournalEntry entry)
{
    m_saving = true;
    Q_EMIT changed();
    const std::optional<BoardJournalEntry> stored
        = co_await m_services.backend.addBoardJournalEntry(entry);
    // Cleared before added() goes out, so a listener may start the next add from its slot.
    m_saving = false;
    Q_EMIT changed();
    if (!stored) {
        Q_EMIT added(AddOutcome::refused);
        co_return;
    }
    Q_EMIT added(stored->localOnly ? AddOutcome::keptLocally : AddOutcome::stored);
    load();
}
