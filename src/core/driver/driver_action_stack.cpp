/*
 * Keeps two capped lists, newest last, and moves records between them as actions are undone and
 * redone. A new action either clears the redo list or, inside the merge window, takes back the
 * matching redo record.
 */
#include "driver_action_stack.h"

void DriverActionStack::append(QList<DriverActionRecord> &list, const DriverActionRecord &record)
{
    list.append(record);
    while (list.size() > maxDepth)
        list.removeFirst();
}

void DriverActionStack::push(const DriverActionRecord &record)
{
    append(m_undo, record);
    m_redo.clear();
}

std::optional<DriverActionRecord> DriverActionStack::popUndo()
{
    if (m_undo.isEmpty())
        return std::nullopt;
    const DriverActionRecord record = m_undo.takeLast();
    append(m_redo, record);
    return record;
}

std::optional<DriverActionRecord> DriverActionStack::popRedo()
{
    if (m_redo.isEmpty())
        return std::nullopt;
    const DriverActionRecord record = m_redo.takeLast();
    // This uses append, not push, because push would clear the redo records still waiting.
    append(m_undo, record);
    return record;
}

void DriverActionStack::seedRedo(const DriverActionRecord &record)
{
    append(m_redo, record);
}

std::optional<DriverActionRecord> DriverActionStack::peekRedo() const
{
    if (m_redo.isEmpty())
        return std::nullopt;
    return m_redo.last();
}

void DriverActionStack::absorbMatchingRedo(DriverActionKind kind)
{
    if (!m_redo.isEmpty() && m_redo.last().kind == kind)
        popRedo();
}

bool DriverActionStack::record(const DriverActionRecord &record, const QDateTime &now)
{
    // With an undone gateIn newest in redo and the window open until 12:00:30, a gateIn at
    // 12:00:10 is merged, while one at exactly 12:00:30 is pushed and clears redo.
    if (m_mergeUntil && now < *m_mergeUntil && !m_redo.isEmpty()
        && m_redo.last().kind == record.kind) {
        absorbMatchingRedo(record.kind);
        return true;
    }
    push(record);
    return false;
}
