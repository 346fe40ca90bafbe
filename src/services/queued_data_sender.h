#pragma once

#include "core/pending_post_queue.h"
#include "data_sender.h"

#include <QPointer>

#include <memory>

class Clock;
class PreferenceStore;

// The data sender that screens and services use. It forwards every operation to its
// delegate (the hosted-database sender) and keeps the five driver writes that must survive
// being offline in the pending post queue when the backend does not take them, replaying
// them later in order.
class QueuedDataSender final : public DataSender
{
public:
    QueuedDataSender(std::unique_ptr<DataSender> delegate, PreferenceStore &preferences,
                     Clock &clock);
    ~QueuedDataSender() override;

    [[nodiscard]] DataSender &delegate() const { return *m_delegate; }
    [[nodiscard]] PendingPostQueue &queue() { return m_queue; }
    [[nodiscard]] bool isFlushing() const { return m_flushing; }

    // Replays the queue, oldest first, one entry at a time, until it is empty or a write
    // fails again. Returns at once when a replay already runs in this or another process.
    QCoro::Task<> flushPending();

    // Event journal. The three writes are queued when the backend does not take them.
    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event) override;
    QCoro::Task<WriteResult> submitTripReport(TripReport report, QString clientEventId) override;
    QCoro::Task<WriteResult> submitShiftReport(ShiftReport report, QString clientEventId) override;
    QCoro::Task<bool> submitCmrDocument(CmrDocument document) override;
    QCoro::Task<QList<QJsonObject>> fetchTerminalEvents(QString companyId) override;
    QCoro::Task<QStringList> fetchDriverVisitedTerminalNames(QString companyId, QString driverPhone,
                                                             int limit) override;
    // With the limit of 40 names.
    QCoro::Task<QStringList> fetchDriverVisitedTerminalNames(QString companyId,
                                                             QString driverPhone);
    QCoro::Task<QStringList> fetchSavedTerminalNames() override;

    // Live status; a queued push replaces the same driver's older queued push.
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) override;
    QCoro::Task<QList<LiveDriverStatus>> fetchLiveStatuses(LiveStatusQuery query) override;

    // Rebuild the reports of a queued payload.
    [[nodiscard]] TripReport _tripFromMap(const QJsonObject &map) const;
    [[nodiscard]] std::optional<ShiftReport> _shiftFromMap(const QJsonObject &map) const;

    static constexpr int visitedNamesLimit = 40;

private:
    using Send = std::function<QCoro::Task<WriteResult>()>;
    // Sends, and queues the write under its kind when the backend did not store it.
    QCoro::Task<WriteResult> _queueOrSend(QString kind, QJsonObject payload,
                                          Send send,
                                          QString coalesceKey = {});
    // Replays one entry; nullopt when the entry cannot be replayed at all.
    QCoro::Task<std::optional<WriteResult>> _replay(QJsonObject entry);
    [[nodiscard]] QString newClientEventId() const;

    std::unique_ptr<DataSender> m_delegate;
    Clock &m_clock;
    PendingPostQueue m_queue;
    QString m_replayOwner;
    bool m_flushing = false;
};
