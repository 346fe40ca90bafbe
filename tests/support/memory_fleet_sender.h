#pragma once

#include "services/backend/data_sender.h"

#include <QHash>
#include <QList>

#include <optional>

// The office's fleet in memory: the live statuses, each company's open planned stops and the
// journal rows a test sets, each read failing on its own when the test says so, and every live
// status pushed and journal row logged. Reads answer at once; every other operation answers
// neutrally.
class MemoryFleetSender final : public NeutralDataSender
{
public:
    void setLiveStatuses(const QList<LiveDriverStatus> &statuses) { m_statuses = statuses; }
    void setPlannedStops(const QString &companyId, const QList<PlannedStop> &stops)
    {
        m_stops.insert(companyId, stops);
    }
    void setTerminalEvents(const QList<QJsonObject> &rows) { m_events = rows; }
    // Each read answers the failure from now on; none: what was set.
    void failLiveStatuses(std::optional<ReadError> failure) { m_statusFailure = failure; }
    void failPlannedStops(std::optional<ReadError> failure) { m_stopFailure = failure; }
    void failTerminalEvents(std::optional<ReadError> failure) { m_eventFailure = failure; }

    [[nodiscard]] const QList<LiveDriverStatus> &pushedStatuses() const { return m_pushed; }
    [[nodiscard]] const QList<TerminalEvent> &loggedEvents() const { return m_logged; }
    [[nodiscard]] int liveStatusReads() const { return m_statusReads; }
    // The companies whose planned stops were read, in order.
    [[nodiscard]] const QStringList &plannedStopReads() const { return m_stopReads; }
    [[nodiscard]] const QList<LiveStatusQuery> &liveStatusQueries() const { return m_queries; }

    QCoro::Task<ReadResult<QList<LiveDriverStatus>>>
    fetchLiveStatuses(LiveStatusQuery query) override;
    QCoro::Task<ReadResult<QList<PlannedStop>>>
    fetchCompanyPlannedStops(QString companyId, QString driverPhone) override;
    QCoro::Task<ReadResult<QList<QJsonObject>>> fetchTerminalEvents(QString companyId) override;
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) override;
    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event) override;

private:
    QList<LiveDriverStatus> m_statuses;
    QHash<QString, QList<PlannedStop>> m_stops;
    QList<QJsonObject> m_events;
    std::optional<ReadError> m_statusFailure;
    std::optional<ReadError> m_stopFailure;
    std::optional<ReadError> m_eventFailure;
    QList<LiveDriverStatus> m_pushed;
    QList<TerminalEvent> m_logged;
    int m_statusReads = 0;
    QStringList m_stopReads;
    QList<LiveStatusQuery> m_queries;
};
