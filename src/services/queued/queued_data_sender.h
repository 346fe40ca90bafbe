#pragma once

#include "core/offline/pending_post_queue.h"
#include "services/backend/data_sender.h"

#include <functional>
#include <memory>

class Clock;
class PreferenceStore;

// What one replay of the offline post queue did and why it stopped.
struct FlushResult
{
    enum class Stop {
        queueEmptied, // every entry was stored or set aside
        backendUnavailable, // a write failed again (no answer, or a refusal that may pass later);
                            // it waits at the head of the queue
        replayingElsewhere, // a replay already runs, in this window or another
        storeFailed, // an entry could not be moved in the stored queue
    };

    Stop stop = Stop::queueEmptied;
    int replayed = 0; // entries the backend stored
    int setAside = 0; // entries moved to the set-aside list

    friend bool operator==(const FlushResult &, const FlushResult &) = default;
};

// The data sender that screens and services use. It passes every operation to its delegate
// (the hosted-database sender), keeps the five driver writes that must survive being offline
// in the pending post queue when the backend does not take them, replaying them later in order,
// and fills the values that are fixed for every caller (limits, lifetimes, the audit table).
class QueuedDataSender final : public ForwardingDataSender
{
public:
    QueuedDataSender(std::unique_ptr<DataSender> delegate, PreferenceStore &preferences,
                     Clock &clock);
    ~QueuedDataSender() override;

    [[nodiscard]] DataSender &delegate() const { return *m_delegate; }
    [[nodiscard]] PendingPostQueue &queue() { return m_queue; }
    [[nodiscard]] bool isFlushing() const { return m_flushing; }

    // Replays the queue, oldest first, one entry at a time, until it is empty or a write
    // fails again; an entry the backend refuses for good, or that cannot be replayed, is set
    // aside and the replay goes on. Returns at once when a replay already runs in this or
    // another process.
    QCoro::Task<FlushResult> flushPending();

    // The entries set aside, oldest first: each queued entry with its "reason" and the time it
    // was set aside ("rejectedAt").
    [[nodiscard]] QList<QJsonObject> setAsideEntries() const;
    [[nodiscard]] int setAsideCount() const;
    // Puts a set-aside entry back into the queue and replays the queue.
    QCoro::Task<FlushResult> retrySetAside(QJsonObject entry);
    // Drops a set-aside entry for good; false when it is no longer there.
    bool discardSetAside(const QJsonObject &entry);

    // The queued writes: stored in the queue when the backend does not take them (the result
    // then says queued). A queued live status replaces the same driver's older queued push.
    // The journal's rows and reports are in the stored queue from before they are sent until
    // the backend has them, so that a process killed meanwhile loses none.
    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event) override;
    QString holdTerminalEvent(TerminalEvent event) override;
    void dropHeldTerminalEvent(QString clientEventId) override;
    QCoro::Task<WriteResult> submitTripReport(TripReport report, QString clientEventId) override;
    QCoro::Task<WriteResult> submitShiftReport(ShiftReport report, QString clientEventId) override;
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) override;
    QCoro::Task<WriteResult> createNewTerminal(NewTerminalPoint point) override;

    // Operations with a value fixed for every caller: whatever a caller passes for it, the
    // delegate gets the fixed value. The overloads without it are for callers that know they
    // hold the queued sender.
    QCoro::Task<ReadResult<QStringList>>
    fetchDriverVisitedTerminalNames(QString companyId, QString driverPhone, int limit) override;
    QCoro::Task<ReadResult<QStringList>> fetchDriverVisitedTerminalNames(QString companyId,
                                                                         QString driverPhone);
    QCoro::Task<bool> upsertLocationFirm(QString companyId, QString createdByPhone,
                                         QString firmName, QString locationId,
                                         QString firmId) override;
    QCoro::Task<bool> upsertLocationFirm(QString companyId, QString createdByPhone,
                                         QString firmName, QString locationId);
    QCoro::Task<QString> reportTrafficJam(TrafficJamReport report,
                                          std::chrono::minutes ttl) override;
    QCoro::Task<QString> reportTrafficJam(TrafficJamReport report);
    QCoro::Task<ReadResult<QList<ChatMessage>>> fetchChatMessages(QString threadId,
                                                                  int limit) override;
    QCoro::Task<ReadResult<QList<ChatMessage>>> fetchChatMessages(QString threadId);
    // The request does not tell who asked.
    QCoro::Task<bool> submitLanguageRequest(LanguageRequest request) override;
    QCoro::Task<bool> submitLanguageRequest(QString deviceLocale, QString requestedLang,
                                            QString note);
    QCoro::Task<ReadResult<QList<CmrCloudRecord>>> fetchCmrCloudDocuments(QString companyId,
                                                                          int limit) override;
    QCoro::Task<ReadResult<QList<CmrCloudRecord>>> fetchCmrCloudDocuments(QString companyId);
    QCoro::Task<ReadResult<QList<MaintenanceReport>>> fetchMaintenanceReports(QString companyId,
                                                                              int limit) override;
    QCoro::Task<ReadResult<QList<MaintenanceReport>>> fetchMaintenanceReports(QString companyId);
    // Always about the maintenance table.
    QCoro::Task<> logAuditEvent(AuditEvent event) override;
    QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
    fetchBoardJournal(QString companyId, QString unitLabel, QString unitType, int limit) override;
    QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
    fetchBoardJournal(QString companyId, QString unitLabel, QString unitType);
    QCoro::Task<ReadResult<QList<BoardJournalEntry>>> fetchCompanyBoardJournal(QString companyId,
                                                                               int limit) override;
    QCoro::Task<ReadResult<QList<BoardJournalEntry>>> fetchCompanyBoardJournal(QString companyId);

    static constexpr int visitedNamesLimit = 40;
    static constexpr int chatMessagesLimit = 80;
    static constexpr int maintenanceReportsLimit = 100;
    static constexpr int cmrCloudDocumentsLimit = 150;
    static constexpr int boardJournalLimit = 200;
    static constexpr int companyBoardJournalLimit = 300;
    static constexpr std::chrono::minutes trafficJamTtl{30};
    static constexpr QStringView createNewTerminalKind = u"createNewTerminal";

    // The stored payload of a new point, and the point it replays (never reviving a tombstone).
    [[nodiscard]] static QJsonObject newTerminalPayload(const NewTerminalPoint &point);
    [[nodiscard]] static NewTerminalPoint newTerminalFromPayload(const QJsonObject &payload);

private:
    using Send = std::function<QCoro::Task<WriteResult>()>;
    // Sends, and queues the write under its kind when the backend did not store it.
    QCoro::Task<WriteResult> _queueOrSend(QString kind, QJsonObject payload, Send send,
                                          QString coalesceKey = {});
    // Stores the write as the queue's own, sends it and takes it out when the backend has it,
    // else hands it to the replay. key: the write's client event id.
    QCoro::Task<WriteResult> _storeAndSend(QString kind, QJsonObject payload, QString key,
                                           Send send);
    // Sends, catching what goes wrong on the way as a write not stored.
    static QCoro::Task<WriteResult> _sendCatching(QString kind, Send send);
    // Replays one entry; nullopt when the entry cannot be replayed at all.
    QCoro::Task<std::optional<WriteResult>> _replay(QJsonObject entry);
    // Takes a replayed entry out of the queue: removed when stored, else set aside with the
    // reason. False when the entry is still queued.
    bool _takeOut(const QJsonObject &entry, const std::optional<WriteResult> &outcome);
    // Rebuild the reports of a queued payload; a crossing that cannot be read is logged and
    // left out.
    [[nodiscard]] TripReport _tripFromMap(const QJsonObject &map) const;
    [[nodiscard]] ShiftReport _shiftFromMap(const QJsonObject &map) const;
    [[nodiscard]] QString newClientEventId() const;
    // The event with its client event id and its time, now when it has none: a replay much
    // later still tells when it happened.
    [[nodiscard]] TerminalEvent stamped(TerminalEvent event) const;

    std::unique_ptr<DataSender> m_delegate;
    Clock &m_clock;
    PendingPostQueue m_queue;
    bool m_flushing = false;
};
