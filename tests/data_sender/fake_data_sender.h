#pragma once

#include "services/data_sender.h"

#include <deque>

// A forward declaration is enough, since the header holds nothing but a pointer to the clock.
class Clock;

// A data sender double: records each queued-kind write it gets and answers with scripted
// results (stored by default), optionally after a delay on a clock.
class FakeDataSender final : public DataSender
{
public:
    // Arguments are kept as JSON, so writes of different kinds fit in one list.
    struct Call
    {
        QString operation;
        QJsonObject arguments;
    };

    explicit FakeDataSender(Clock *delayClock = nullptr) : m_delayClock(delayClock) {}

    void enqueueResult(WriteResult result) { m_results.push_back(result); }
    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    // This is the live list, not a copy: clearCalls() empties it under a reference still held.
    [[nodiscard]] const QList<Call> &calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event) override;
    QCoro::Task<WriteResult> submitTripReport(TripReport report, QString clientEventId) override;
    QCoro::Task<WriteResult> submitShiftReport(ShiftReport report, QString clientEventId) override;
    QCoro::Task<bool> submitCmrDocument(CmrDocument document) override;
    QCoro::Task<QList<QJsonObject>> fetchTerminalEvents(QString companyId) override;
    QCoro::Task<QStringList> fetchDriverVisitedTerminalNames(QString companyId, QString driverPhone,
                                                             int limit) override;
    QCoro::Task<QStringList> fetchSavedTerminalNames() override;
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) override;
    QCoro::Task<QList<LiveDriverStatus>> fetchLiveStatuses(LiveStatusQuery query) override;

private:
    QCoro::Task<WriteResult> answer(QString operation, QJsonObject arguments);

    // A bare pointer: the clock's owner must keep it alive while an answer may wait on it.
    Clock *m_delayClock;
    std::chrono::milliseconds m_delay{0};
    std::deque<WriteResult> m_results;
    QList<Call> m_calls;
};
