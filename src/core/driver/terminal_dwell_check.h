#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class FleetReportSender;
struct FleetReportRequest;
class GateActionsController;
class PreferenceStore;

// Reports a terminal visit that has lasted an hour, breaks not counted, once: the gate state's
// flag keeps it from repeating on this screen, a flag in the preference store keyed by the
// visit's clock start keeps it from repeating after a restart of the program.
class TerminalDwellCheck : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        GateActionsController &gates;
        PreferenceStore &preferences;
        Clock &clock;
        FleetReportSender &reports;
    };
    // The break time of the current visit, taken off its length.
    using BreakTimeSource = std::function<std::chrono::milliseconds()>;

    static constexpr std::chrono::minutes reportAfter{60};

    TerminalDwellCheck(Services services, QString driverId, BreakTimeSource breakTime,
                       QObject *parent = nullptr);

    // Checks the visit now and sends its report when it is due; the report is not awaited.
    void check();

    // "dwell_reported_" + driver id + "_" + the clock start as local ISO date-time text.
    [[nodiscard]] static QString prefsKey(const QString &driverId,
                                          const std::optional<QDateTime> &terminalStartedAt);
    // The whole minutes of the visit without its breaks.
    [[nodiscard]] static qint64 dwellMinutes(const QDateTime &startedAt, const QDateTime &now,
                                             std::chrono::milliseconds breakTime);

private:
    [[nodiscard]] bool wasReported() const;
    [[nodiscard]] FleetReportRequest dwellReport(qint64 minutes) const;

    Services m_services;
    QString m_driverId;
    BreakTimeSource m_breakTime;
};
