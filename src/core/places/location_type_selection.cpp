/*
 * Keeps the chosen types in a list that starts with one entry and never loses its last, so
 * reported can take the first without a check.
 */
#include "location_type_selection.h"

LocationTypeSelection::LocationTypeSelection(LocationType type, const QString &detail)
    : m_selected{type}
    , m_detail(detail.trimmed())
    , m_givenDetail(detail)
{
}

LocationType LocationTypeSelection::toggle(LocationType type)
{
    if (!m_selected.contains(type))
        m_selected.append(type);
    else if (m_selected.size() > 1)
        m_selected.removeOne(type);
    return reported();
}

void LocationTypeSelection::chooseOther(const QString &detail)
{
    m_detail = detail.trimmed();
    if (!m_selected.contains(LocationType::other))
        m_selected.append(LocationType::other);
}

void LocationTypeSelection::rebuild(LocationType type, const QString &detail)
{
    // A type already chosen leaves the other choices in place.
    if (!m_selected.contains(type))
        m_selected = {type};
    // Compared with the detail last given, not the current one, so a text from chooseOther
    // survives a rebuild with unchanged arguments.
    if (detail != m_givenDetail) {
        m_givenDetail = detail;
        m_detail = detail.trimmed();
    }
}

LocationType LocationTypeSelection::reported() const
{
    return m_selected.contains(LocationType::terminal) ? LocationType::terminal
                                                       : m_selected.first();
}
