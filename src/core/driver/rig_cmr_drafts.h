#pragma once

#include "core/cmr/cmr_draft_record.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class CmrDraftStore;
class RigContext;

// The CMR notes the rig's actions write: when a container was taken, and to whom a container
// goes on when the driver leaves it.
class RigCmrDrafts : public QObject
{
    Q_OBJECT
public:
    explicit RigCmrDrafts(RigContext &rig, QObject *parent = nullptr);
    ~RigCmrDrafts() override;

    // The time the container was taken, at the place, in its note.
    void stampPickup(const QString &container, const QString &place, const QDateTime &at);
    // Asks for the next carrier of the container and notes the hand-over (a drop, or a chassis
    // left with it) in its draft, saved to the cloud; the draft covers the trip from the time
    // the container was taken, when known.
    Guarded<> handOver(QString container, bool stampDropHandover, bool stampUncoupled,
                       std::optional<QDateTime> tookContainerAt);

private:
    // The draft's copy in the cloud, saved behind the driver's screen.
    LaunchedTask saveToCloud(CmrDraftRecord draft, QString owner);

    RigContext &m_rig;
    std::unique_ptr<CmrDraftStore> m_drafts;
};
