#pragma once

#include "core/models/cmr/cmr_cloud_record.h"
#include "core/platform/launched_task.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class Clock;
class CmrCloudStore;
class CmrDraftStore;
class DataSender;

// The company's CMR notes in the backend, newest first, and the search over them (container,
// trip, note id, driver phone or carrier), for the office's list of notes.
class CmrDocumentsList final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        DataSender &backend;
        CmrDraftStore &drafts;
        Clock &clock;
    };

    CmrDocumentsList(QString companyId, Services services, QObject *parent = nullptr);
    ~CmrDocumentsList() override;

    LaunchedTask reload();
    void setSearch(const QString &text);

    [[nodiscard]] bool loading() const { return m_loading; }
    // The last read failed; the records are those read before.
    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] QList<CmrCloudRecord> filtered() const;

    [[nodiscard]] static bool matches(const CmrCloudRecord &record, const QString &search);

Q_SIGNALS:
    void changed();

private:
    QString m_companyId;
    std::unique_ptr<CmrCloudStore> m_cloud;
    QList<CmrCloudRecord> m_records;
    QString m_search;
    bool m_loading = false;
    bool m_failed = false;
};
