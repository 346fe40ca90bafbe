#pragma once

#include "services/backend/data_sender.h"

#include <deque>

class Clock;

// A data sender double: records each queued-kind write it gets and answers with scripted
// results (stored by default), optionally after a delay on a clock. It also records the value
// of each operation whose value the queued sender fixes, as {"fixed": value}. Every other
// operation answers neutrally.
class FakeDataSender final : public NeutralDataSender
{
public:
    struct Call
    {
        QString operation;
        QJsonObject arguments;
    };

    explicit FakeDataSender(Clock *delayClock = nullptr)
        : m_delayClock(delayClock)
    {
    }

    void enqueueResult(WriteResult result) { m_results.push_back(result); }
    // The next queued-kind write throws instead of answering.
    void throwNext() { m_throwNext = true; }
    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    [[nodiscard]] const QList<Call> &calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event) override;
    QCoro::Task<WriteResult> submitTripReport(TripReport report, QString clientEventId) override;
    QCoro::Task<WriteResult> submitShiftReport(ShiftReport report, QString clientEventId) override;
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) override;
    QCoro::Task<WriteResult> createNewTerminal(NewTerminalPoint point) override;
    // As many names as the limit asks for, recording the limit.
    QCoro::Task<ReadResult<QStringList>>
    fetchDriverVisitedTerminalNames(QString companyId, QString driverPhone, int limit) override;
    QCoro::Task<bool> upsertLocationFirm(QString companyId, QString createdByPhone,
                                         QString firmName, QString locationId,
                                         QString firmId) override;
    QCoro::Task<QString> reportTrafficJam(TrafficJamReport report,
                                          std::chrono::minutes ttl) override;
    QCoro::Task<ReadResult<QList<ChatMessage>>> fetchChatMessages(QString threadId,
                                                                  int limit) override;
    QCoro::Task<bool> submitLanguageRequest(LanguageRequest request) override;
    QCoro::Task<ReadResult<QList<CmrCloudRecord>>> fetchCmrCloudDocuments(QString companyId,
                                                                          int limit) override;
    QCoro::Task<ReadResult<QList<MaintenanceReport>>> fetchMaintenanceReports(QString companyId,
                                                                              int limit) override;
    QCoro::Task<> logAuditEvent(AuditEvent event) override;
    QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
    fetchBoardJournal(QString companyId, QString unitLabel, QString unitType, int limit) override;
    QCoro::Task<ReadResult<QList<BoardJournalEntry>>> fetchCompanyBoardJournal(QString companyId,
                                                                               int limit) override;

private:
    QCoro::Task<WriteResult> answer(QString operation, QJsonObject arguments);
    void recordFixed(const QString &operation, const QJsonValue &value);

    Clock *m_delayClock;
    std::chrono::milliseconds m_delay{0};
    std::deque<WriteResult> m_results;
    bool m_throwNext = false;
    QList<Call> m_calls;
};
