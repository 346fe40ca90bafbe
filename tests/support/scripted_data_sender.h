#pragma once

#include "services/backend/data_sender.h"

#include <QList>
#include <QMap>

#include <chrono>
#include <deque>
#include <optional>

class Clock;

// A backend double: it hands out the pins, yards, firms, maintenance reports and live statuses a
// test sets (or the failure it sets for every such read), records the event-log rows it stored (and
// hands them back, newest first, as the journal the backend keeps) and
// every shift report, live status and pin confirmation it was sent, and answers each write with the
// next scripted result (stored, by default), at once or after a delay on a clock. A CMR note's
// write answers neutrally after that delay too. Every other operation answers neutrally.
class ScriptedDataSender final : public NeutralDataSender
{
public:
    struct ShiftReportWrite
    {
        ShiftReport report;
        QString clientEventId;
        bool stored = false;
    };

    void setGates(const QList<GateDefinition> &gates) { m_gates = gates; }
    void setBoundaries(const QList<LocationBoundary> &boundaries) { m_boundaries = boundaries; }
    // The firms of every place; a read for one place gets that place's.
    void setLocationFirms(const QList<LocationFirm> &firms) { m_firms = firms; }
    void setMaintenanceReports(const QList<MaintenanceReport> &reports) { m_reports = reports; }
    void setLiveStatuses(const QList<LiveDriverStatus> &statuses) { m_liveStatuses = statuses; }
    // Every read above answers this failure from now on; none: they answer what was set.
    void failReads(std::optional<ReadError> failure) { m_readFailure = std::move(failure); }
    // The answers to the next writes, in order; stored once they are used up.
    void enqueueWriteResult(WriteResult result) { m_results.push_back(result); }
    // Every write answers "not stored, no answer" from now on: the backend is down.
    void setOffline(bool offline) { m_offline = offline; }
    // Every write answers only after the delay on the clock.
    void delayWrites(Clock &clock, std::chrono::milliseconds delay)
    {
        m_delayClock = &clock;
        m_delay = delay;
    }
    // Every read above answers only after the delay on the clock.
    void delayReads(Clock &clock, std::chrono::milliseconds delay)
    {
        m_readDelayClock = &clock;
        m_readDelay = delay;
    }
    // Every CMR note's cloud save answers only after this delay on the clock, in place of the
    // writes' delay.
    void delayCmrSaves(Clock &clock, std::chrono::milliseconds delay)
    {
        m_cmrDelayClock = &clock;
        m_cmrDelay = delay;
    }
    // Every live status push answers only after the delay on the clock.
    void delayPushes(Clock &clock, std::chrono::milliseconds delay)
    {
        m_pushDelayClock = &clock;
        m_pushDelay = delay;
    }
    // Every company profile read (no company has one here, so none has report rules) answers
    // only after the delay on the clock.
    void delayProfileReads(Clock &clock, std::chrono::milliseconds delay)
    {
        m_profileDelayClock = &clock;
        m_profileDelay = delay;
    }

    [[nodiscard]] const QList<TerminalEvent> &loggedEvents() const { return m_events; }
    // The rows held from a tap that no write has completed and no drop has taken back yet.
    [[nodiscard]] QList<TerminalEvent> heldEvents() const { return m_held.values(); }
    // Every live status pushed, stored or not.
    [[nodiscard]] const QList<LiveDriverStatus> &pushedStatuses() const { return m_pushed; }
    // Every shift report sent, stored or not.
    [[nodiscard]] const QList<ShiftReportWrite> &shiftReports() const { return m_shiftReports; }
    [[nodiscard]] const QList<PointConfirmation> &pointConfirmations() const
    {
        return m_confirmations;
    }
    // Every pin placed, stored or not.
    [[nodiscard]] const QList<NewTerminalPoint> &createdPoints() const { return m_points; }
    // Every place profile written, as "name|location id|type code".
    [[nodiscard]] const QStringList &profileWrites() const { return m_profileWrites; }
    [[nodiscard]] int gateFetches() const { return m_gateFetches; }
    // The CMR notes whose cloud save has answered.
    [[nodiscard]] int cmrSaves() const { return m_cmrSaves; }
    [[nodiscard]] int reportFetches() const { return m_reportFetches; }

    QCoro::Task<ReadResult<QList<GateDefinition>>> fetchGates() override;
    QCoro::Task<ReadResult<QList<LocationBoundary>>> fetchLocationBoundaries() override;
    QCoro::Task<ReadResult<QList<LocationFirm>>> fetchLocationFirms(QString locationId) override;
    QCoro::Task<ReadResult<QList<MaintenanceReport>>> fetchMaintenanceReports(QString companyId,
                                                                              int limit) override;
    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event) override;
    QString holdTerminalEvent(TerminalEvent event) override;
    void dropHeldTerminalEvent(QString clientEventId) override;
    QCoro::Task<WriteResult> submitShiftReport(ShiftReport report, QString clientEventId) override;
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) override;
    QCoro::Task<bool> recordPointConfirmation(PointConfirmation confirmation) override;
    QCoro::Task<WriteResult> createNewTerminal(NewTerminalPoint point) override;
    QCoro::Task<bool> upsertLocationProfile(QString displayName, QString locationId,
                                            QString locationType) override;
    QCoro::Task<ReadResult<QList<LiveDriverStatus>>>
    fetchLiveStatuses(LiveStatusQuery query) override;
    QCoro::Task<ReadResult<QList<QJsonObject>>> fetchTerminalEvents(QString companyId) override;
    QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
    fetchCompanyProfile(QString companyId) override;
    QCoro::Task<bool> upsertCmrCloudRecord(CmrCloudRecord record) override;

private:
    QCoro::Task<WriteResult> nextResult();
    QCoro::Task<> writeDelay();
    template<typename T> QCoro::Task<ReadResult<T>> answerOf(T value);

    QList<GateDefinition> m_gates;
    QList<LocationBoundary> m_boundaries;
    QList<LocationFirm> m_firms;
    QList<MaintenanceReport> m_reports;
    QList<LiveDriverStatus> m_liveStatuses;
    QList<LiveDriverStatus> m_pushed;
    std::optional<ReadError> m_readFailure;
    Clock *m_readDelayClock = nullptr;
    std::chrono::milliseconds m_readDelay{0};
    Clock *m_pushDelayClock = nullptr;
    std::chrono::milliseconds m_pushDelay{0};
    Clock *m_profileDelayClock = nullptr;
    std::chrono::milliseconds m_profileDelay{0};
    std::deque<WriteResult> m_results;
    bool m_offline = false;
    Clock *m_delayClock = nullptr;
    std::chrono::milliseconds m_delay{0};
    QList<TerminalEvent> m_events;
    QMap<QString, TerminalEvent> m_held;
    int m_holds = 0;
    QList<ShiftReportWrite> m_shiftReports;
    QList<PointConfirmation> m_confirmations;
    QList<NewTerminalPoint> m_points;
    QStringList m_profileWrites;
    Clock *m_cmrDelayClock = nullptr;
    std::chrono::milliseconds m_cmrDelay{0};
    int m_gateFetches = 0;
    int m_reportFetches = 0;
    int m_cmrSaves = 0;
};
