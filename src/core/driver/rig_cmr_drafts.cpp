/*
 * Keeps the CMR draft of a container in step with what the driver does to the rig. A pickup only
 * stamps a time, while a hand-over asks for the next carrier, writes the answer to the draft
 * store, reads the draft back and starts its cloud copy. The local write comes first and decides
 * the rest: if it fails, nothing is sent to the cloud.
 */
#include "rig_cmr_drafts.h"

#include "core/cmr/cmr_cloud_store.h"
#include "core/cmr/cmr_draft_store.h"
#include "core/models/common/input_normalizer.h"
#include "core/reports/rig_number_text.h"
#include "driver_logging.h"
#include "rig_context.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

RigCmrDrafts::RigCmrDrafts(RigContext &rig, QObject *parent)
    : QObject(parent)
    , m_rig(rig)
    , m_drafts(std::make_unique<CmrDraftStore>(rig.services().preferences, rig.services().clock))
{
}

// Defaulted here because the header only forward-declares CmrDraftStore, and unique_ptr needs the
// complete type to delete it.
RigCmrDrafts::~RigCmrDrafts() = default;

void RigCmrDrafts::stampPickup(const QString &container, const QString &place, const QDateTime &at)
{
    m_drafts->stampLegTime(container, place, m_rig.situation().driverId, {.tookContainer = at});
}

Guarded<> RigCmrDrafts::handOver(QString container, bool stampDropHandover, bool stampUncoupled,
                                 std::optional<QDateTime> tookContainerAt)
{
    const QString key = InputNormalizer::upperTrimmed(container);
    // questions() dereferences a QPointer, so mounted() must be checked before asking. A blank
    // container also ends here, with nothing asked or stored.
    if (key.isEmpty() || !m_rig.mounted())
        co_return;
    auto asking = m_rig.questions().askNextCarrier(key);
    const std::optional<CmrNextCarrier> answer = co_await asking;
    // A form closed without an answer still announces a next carrier, to be named later.
    CmrNextCarrier carrier = answer.value_or(CmrNextCarrier{});
    if (!answer)
        carrier.pending = true;
    // Taken after the answer, since the gate location or the driver may have changed while the
    // question was open.
    const RigContext::Situation situation = m_rig.situation();
    const std::optional<CmrDraftRecord> stored = m_drafts->applyContainerHandoff({
        .companyId = situation.companyId,
        .container = key,
        .locationLabel = situation.lastGateLocation,
        .nextCarrier = carrier,
        .phone = situation.driverId,
        .stampDropHandover = stampDropHandover,
        .stampUncoupled = stampUncoupled,
        .tookContainerAt = tookContainerAt,
    });
    if (!stored) {
        qCWarning(lcDriver).noquote()
            << u"[CMR] B158 handoff failed: the draft of %1 was not stored"_s.arg(key);
        co_return;
    }
    // The upload is launched rather than awaited, so the refresh below does not wait for the
    // network. The driver id stands in for a blank owner phone.
    if (const std::optional<CmrDraftRecord> draft = m_drafts->loadByContainer(key))
        launch(
            saveToCloud(*draft, RigNumberText::nonBlankOr(draft->ownerPhone, situation.driverId)));
    m_rig.host().refresh();
}

LaunchedTask RigCmrDrafts::saveToCloud(CmrDraftRecord draft, QString owner)
{
    const RigContext::Services &services = m_rig.services();
    CmrCloudStore cloud(services.sender, *m_drafts, services.clock);
    auto saving = cloud.save(draft.blankKind, draft.document, owner);
    const bool saved = co_await saving;
    if (!saved)
        qCInfo(lcDriver).noquote() << u"[CMR] the hand-over was not saved to the cloud"_s;
}
