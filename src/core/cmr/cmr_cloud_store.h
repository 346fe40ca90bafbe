#pragma once

#include "cmr_draft_record.h"

#include "core/models/cmr/cmr_cloud_record.h"
#include "core/platform/guarded.h"
#include "core/platform/read_result.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class Clock;
class CmrDraftStore;
class FleetBackend;

// Mirrors notes into the company's backend table of notes, so the office sees every driver's
// notes and a note begun on one device or by one driver is continued elsewhere. A note is
// found by company, container and trip key (its trip id, else "cmr:" and its id).
class CmrCloudStore final : public QObject
{
    Q_OBJECT

public:
    // The company's most recently written notes that listCompany() gives.
    static constexpr int listLimit = 150;

    CmrCloudStore(FleetBackend &backend, CmrDraftStore &drafts, Clock &clock,
                  QObject *parent = nullptr);

    // Stores the note as a draft; the owner is the trimmed phone, else the note's driver.
    // Whether the backend stored it.
    Guarded<bool> save(CmrBlankKind blankKind, CmrDocument document, QString ownerPhone);
    // The local draft of the phone or container; else the container's note in the backend (of
    // the trip, when a trip key is given: its finished note, else its newest), which is then
    // kept on the device under the phone, or under the note's owner when no phone is given.
    // Fails when there is no local draft and the backend could not be read.
    Guarded<ReadResult<std::optional<CmrDraftRecord>>>
    loadForDriver(QString companyId, QString container, QString phone, QString tripKey);
    Guarded<bool> deleteForKeys(QString companyId, QString container, QString tripKey);
    // Newest first.
    Guarded<ReadResult<QList<CmrCloudRecord>>> listCompany(QString companyId);

private:
    FleetBackend &m_backend;
    CmrDraftStore &m_drafts;
    Clock &m_clock;
};
