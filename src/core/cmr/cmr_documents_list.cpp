/*
 * Holds the records of the last successful read and searches them in memory, so a new search text
 * sends nothing to the backend. Both reload() and setSearch() emit changed(), after which
 * filtered() gives the list to show.
 */
#include "cmr_documents_list.h"

#include "cmr_cloud_store.h"

#include "services/backend/data_sender.h"

CmrDocumentsList::CmrDocumentsList(QString companyId, Services services, QObject *parent)
    : QObject(parent)
    , m_companyId(std::move(companyId))
    , m_cloud(std::make_unique<CmrCloudStore>(services.backend, services.drafts, services.clock))
{
}

CmrDocumentsList::~CmrDocumentsList() = default;

LaunchedTask CmrDocumentsList::reload()
{
    // Announced before the read as well as after it, so a view can show that loading has begun.
    m_loading = true;
    Q_EMIT changed();
    auto reading = m_cloud->listCompany(m_companyId);
    const ReadResult<QList<CmrCloudRecord>> records = co_await reading;
    m_failed = !records.ok();
    if (records.ok())
        m_records = *records;
    m_loading = false;
    Q_EMIT changed();
}

void CmrDocumentsList::setSearch(const QString &text)
{
    m_search = text.trimmed().toUpper();
    Q_EMIT changed();
}

bool CmrDocumentsList::matches(const CmrCloudRecord &record, const QString &search)
{
    // Trimmed and upper-cased again because callers may pass a raw search text.
    const QString wanted = search.trimmed().toUpper();
    if (wanted.isEmpty())
        return true;
    // The container number and phone are compared as stored, the others in upper case: "abc" finds
    // the trip "x-abc1".
    for (const QString &text :
         {record.containerNumber, record.tripId.toUpper(), record.cmrId.toUpper(),
          record.driverPhone, record.document.carrierName.toUpper()}) {
        if (text.contains(wanted))
            return true;
    }
    return false;
}

QList<CmrCloudRecord> CmrDocumentsList::filtered() const
{
    QList<CmrCloudRecord> shown;
    std::copy_if(m_records.cbegin(), m_records.cend(), std::back_inserter(shown),
                 [this](const CmrCloudRecord &record) { return matches(record, m_search); });
    return shown;
}
