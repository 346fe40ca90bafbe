#pragma once

#include "core/auth/auth_session.h"
#include "core/models/fleet/maintenance_report.h"
#include "core/platform/launched_task.h"

#include <QList>
#include <QObject>

class Clock;
class DataSender;

// The service queue of the user's company: its maintenance reports, newest first, a mechanic's
// comment and a change of severity (ok closes the report, any other reopens it). Each change
// appends one event to the report's history and reloads; a change of severity that the backend
// took is written to the audit log. A failed read keeps the reports read before and says so
// until a read succeeds; a failed change is seen in the reload.
class MaintenanceQueue final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        DataSender &backend;
        Clock &clock;
    };

    MaintenanceQueue(AuthSession session, Services services, QObject *parent = nullptr);

    [[nodiscard]] const QList<MaintenanceReport> &reports() const { return m_reports; }
    [[nodiscard]] bool loading() const { return m_loading; }
    // Whether the last read failed; reports() are then those of the last read that did not.
    [[nodiscard]] bool readFailed() const { return m_readFailed; }
    [[nodiscard]] int openCount() const;
    [[nodiscard]] QDateTime now() const;

    void load();
    void comment(const MaintenanceReport &report, const QString &note);
    void changeSeverity(const MaintenanceReport &report, MaintenanceSeverity severity);

    // "in_progress" for an "open" report; any other status stays.
    [[nodiscard]] static QString statusAfterComment(const QString &status);

Q_SIGNALS:
    void changed();

private:
    LaunchedTask read();
    LaunchedTask saveComment(MaintenanceReport report, QString note);
    LaunchedTask saveSeverity(MaintenanceReport report, MaintenanceSeverity severity);
    [[nodiscard]] MaintenanceHistoryEvent eventOf(QString action, QString severity,
                                                  QString text) const;

    AuthSession m_session;
    Services m_services;
    QList<MaintenanceReport> m_reports;
    bool m_loading = true;
    bool m_readFailed = false;
};
