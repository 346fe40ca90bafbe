/*
 * Stands in for the map's backend with plain public members: a test fills in the answers, runs the
 * code under test and then looks at what was recorded. Reads give back a set list or a set
 * failure, and writes append their arguments before answering with the chosen outcome. Writes do
 * not change what the reads return, so a created pin does not turn up in a later read unless the
 * test adds it. The coroutines await nothing and so finish without an event loop.
 */
#pragma once

#include "services/backend/data_sender.h"

#include <QList>
#include <QStringList>

#include <optional>

// The map's backend in memory: the reads a test sets (each failing when told), and every pin,
// firm and tip write recorded with the answer the test chose.
class MapAdminBackend final : public NeutralDataSender
{
public:
    QList<LiveDriverStatus> statuses;
    QList<PlannedStop> stops;
    QList<GateDefinition> gates;
    QList<TrafficJamAlert> jams;
    // While set, the read answers this error and the list beside it is ignored.
    std::optional<ReadError> statusFailure;
    std::optional<ReadError> gateFailure;
    // Stops fail with one fixed error, so a flag is enough here.
    bool stopsFail = false;
    QList<NewTerminalPoint> created;
    // Decides the answer only; the point is kept in created either way.
    bool createStores = true;
    QList<PinDeletion> removed;
    PinRemoval removal = PinRemoval::removed;
    QList<PinUpdate> updated;
    PinUpdateOutcome updateOutcome = PinUpdateOutcome::saved;
    QList<QStringList> firmsStored;
    QList<TerminalInstruction> tips;
    std::optional<ReadError> tipFailure;
    QString typeCode = QStringLiteral("terminal");
    QStringList tipReads;
    QList<TerminalInstructionDraft> submitted;
    QStringList upvoted;
    // One switch for three writes: storing a firm, submitting a tip and upvoting a tip.
    bool writesStore = true;

    QCoro::Task<ReadResult<QList<LiveDriverStatus>>> fetchLiveStatuses(LiveStatusQuery) override
    {
        if (statusFailure)
            co_return *statusFailure;
        // A copy: GCC 12 moves a member named in a co_return.
        co_return QList<LiveDriverStatus>(statuses);
    }
    QCoro::Task<ReadResult<QList<PlannedStop>>> fetchCompanyPlannedStops(QString, QString) override
    {
        if (stopsFail)
            co_return ReadError{ReadFailure::refused, 500, QStringLiteral("boom")};
        // Copied for the same reason as the statuses, so that a second read still finds the list
        // filled.
        co_return QList<PlannedStop>(stops);
    }
    QCoro::Task<ReadResult<QList<GateDefinition>>> fetchGates() override
    {
        if (gateFailure)
            co_return *gateFailure;
        co_return QList<GateDefinition>(gates);
    }
    QCoro::Task<ReadResult<QList<TrafficJamAlert>>> fetchTrafficJams(QString) override
    {
        co_return QList<TrafficJamAlert>(jams);
    }
    QCoro::Task<WriteResult> createNewTerminal(NewTerminalPoint point) override
    {
        created.append(point);
        // A stored pin answers with status 201, a failed one with 0, which is no HTTP status.
        co_return WriteResult{createStores, createStores ? 201 : 0};
    }
    QCoro::Task<PinRemoval> softDeleteOnePin(PinDeletion deletion) override
    {
        removed.append(deletion);
        co_return removal;
    }
    QCoro::Task<PinUpdateOutcome> updatePin(PinUpdate update) override
    {
        updated.append(update);
        co_return updateOutcome;
    }
    QCoro::Task<ReadResult<QList<LocationFirm>>> fetchLocationFirms(QString locationId) override
    {
        // One fixed firm is returned for whatever location is asked, carrying that location's id,
        // so the caller sees a row that belongs to its request.
        co_return QList<LocationFirm>{
            {QStringLiteral("f1"), locationId, QStringLiteral("Nippon"), 3}};
    }
    QCoro::Task<bool> upsertLocationFirm(QString companyId, QString phone, QString name,
                                         QString locationId, QString) override
    {
        // Kept in the order company, phone, name, location; a test reads them by index, so the
        // order matters. The last argument is not recorded.
        firmsStored.append({companyId, phone, name, locationId});
        co_return writesStore;
    }
    QCoro::Task<ReadResult<QString>> fetchLocationTypeCode(QString) override
    {
        co_return QString(typeCode);
    }
    QCoro::Task<ReadResult<QList<TerminalInstruction>>>
    fetchTerminalInstructions(QString locationId) override
    {
        // Noted before the failure check, so failed reads count too.
        tipReads.append(locationId);
        if (tipFailure)
            co_return *tipFailure;
        co_return QList<TerminalInstruction>(tips);
    }
    QCoro::Task<bool> submitTerminalInstruction(TerminalInstructionDraft draft) override
    {
        submitted.append(draft);
        co_return writesStore;
    }
    QCoro::Task<bool> upvoteTerminalInstruction(QString id) override
    {
        upvoted.append(id);
        co_return writesStore;
    }
};
