/*
 * Moves notes between the device's draft store and the backend's table. Saving turns a note into a
 * record stamped with the clock's time and sends it; loading asks the device first and the backend
 * second, and keeps what the backend gave in the draft store. Deleting and listing go straight to
 * the backend.
 */
#include "cmr_cloud_store.h"

#include "cmr_draft_store.h"

#include "core/platform/clock.h"
#include "services/backend/fleet_backend.h"

CmrCloudStore::CmrCloudStore(FleetBackend &backend, CmrDraftStore &drafts, Clock &clock,
                             QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_drafts(drafts)
    , m_clock(clock)
{
}

Guarded<bool> CmrCloudStore::save(CmrBlankKind blankKind, CmrDocument document, QString ownerPhone)
{
    const CmrCloudRecord record = CmrCloudRecord::fromDocument(blankKind, document, ownerPhone,
                                                               CmrDocStatus::draft, m_clock.now());
    const bool stored = co_await m_backend.upsertCmrCloudRecord(record);
    co_return stored;
}

Guarded<ReadResult<std::optional<CmrDraftRecord>>>
CmrCloudStore::loadForDriver(QString companyId, QString container, QString phone, QString tripKey)
{
    // A local draft ends the search without a request. The company and trip key play no part in
    // this step, so a draft found by phone or container is given whatever trip was asked for.
    if (std::optional<CmrDraftRecord> local = m_drafts.loadForDriver(container, phone))
        co_return std::optional(*local);
    const QString containerNumber = CmrCloudRecord::normalizeContainer(container);
    // Nothing to search by counts as a read that found no note, not as a failure.
    if (containerNumber.isEmpty() || companyId.trimmed().isEmpty())
        co_return std::nullopt;
    const ReadResult<std::optional<CmrCloudRecord>> found
        = co_await m_backend.fetchCmrCloudByContainer(companyId, containerNumber, tripKey);
    if (!found.ok())
        co_return found.error();
    const std::optional<CmrCloudRecord> record = *found;
    if (!record)
        co_return std::nullopt;
    // This owner only decides the key on the device; the record handed back names the note's own
    // driver.
    QString owner = phone.trimmed();
    if (owner.isEmpty())
        owner = record->driverPhone;
    // Kept on the device from now on; a note that cannot be kept is still handed out.
    if (!owner.isEmpty())
        m_drafts.save(record->blankKind, record->document, owner);
    co_return std::optional(CmrDraftRecord{.document = record->document,
                                           .blankKind = record->blankKind,
                                           .ownerPhone = record->driverPhone});
}

Guarded<bool> CmrCloudStore::deleteForKeys(QString companyId, QString container, QString tripKey)
{
    const bool deleted = co_await m_backend.deleteCmrCloudDocument(companyId, container, tripKey);
    co_return deleted;
}

Guarded<ReadResult<QList<CmrCloudRecord>>> CmrCloudStore::listCompany(QString companyId)
{
    const ReadResult<QList<CmrCloudRecord>> records
        = co_await m_backend.fetchCmrCloudDocuments(companyId, listLimit);
    co_return records;
}
