/*
 * Keeps a source for each box, either worked out from whether the box reads as empty or set by a
 * mark. Seeding overwrites earlier states, marks included, so it belongs before the marks; a later
 * refresh leaves edited and mismatched boxes alone.
 */
#include "cmr_field_state_tracker.h"

#include "cmr_field_accessor.h"

CmrFieldSource CmrFieldStateTracker::source(CmrFieldId field) const
{
    return m_sources.value(field, CmrFieldSource::empty);
}

CmrFieldSource CmrFieldStateTracker::fromText(const CmrDocument &document, CmrFieldId field)
{
    // The read also counts derived text, so a box whose own field is empty can still be automatic.
    if (!CmrFieldAccessor::read(document, field).trimmed().isEmpty())
        return CmrFieldSource::automatic;
    const bool waitsForPhoto
        = field == CmrFieldId::marksAndNumbers || field == CmrFieldId::carrierReservations;
    return waitsForPhoto ? CmrFieldSource::needsOcr : CmrFieldSource::empty;
}

void CmrFieldStateTracker::seedFromDocument(const CmrDocument &document)
{
    for (const CmrFieldId field : CmrFields::all())
        m_sources.insert(field, fromText(document, field));
}

void CmrFieldStateTracker::refreshEmptyStates(const CmrDocument &document)
{
    for (const CmrFieldId field : CmrFields::all()) {
        const CmrFieldSource now = source(field);
        if (now == CmrFieldSource::edited || now == CmrFieldSource::mismatch)
            continue;
        const CmrFieldSource next = fromText(document, field);
        if (field == CmrFieldId::carrier && next != CmrFieldSource::automatic)
            continue;
        m_sources.insert(field, next);
    }
}

void CmrFieldStateTracker::mark(CmrFieldId field, CmrFieldSource source)
{
    // Box 16 gets its state from seeding and refreshing, which insert directly; a mark for it is
    // dropped here.
    if (field != CmrFieldId::carrier)
        m_sources.insert(field, source);
}

void CmrFieldStateTracker::markAuto(std::initializer_list<CmrFieldId> fields)
{
    for (const CmrFieldId field : fields)
        mark(field, CmrFieldSource::automatic);
}

void CmrFieldStateTracker::markEdited(CmrFieldId field)
{
    mark(field, CmrFieldSource::edited);
}

void CmrFieldStateTracker::markMismatch(CmrFieldId field)
{
    mark(field, CmrFieldSource::mismatch);
}
