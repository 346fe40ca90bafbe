/*
 * Reads the company's maintenance reports and sends changes to them. A comment or a new severity
 * becomes one update that carries its history event; the list is not edited in place but read
 * again afterwards, whether or not the backend took the update. The coroutines hold their own copy
 * of the report, so a reread that replaces the list meanwhile does not touch it.
 */
#include "maintenance_queue.h"

#include "core/platform/clock.h"
#include "services/backend/data_sender.h"
#include "services/queued/queued_data_sender.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString auditTable = u"vehicle_maintenance"_s;

} // namespace

MaintenanceQueue::MaintenanceQueue(AuthSession session, Services services, QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_services(services)
{
}

int MaintenanceQueue::openCount() const
{
    return int(std::ranges::count_if(m_reports, &MaintenanceReport::isOpen));
}

QDateTime MaintenanceQueue::now() const
{
    return m_services.clock.now();
}

void MaintenanceQueue::load()
{
    launch(read());
}

LaunchedTask MaintenanceQueue::read()
{
    m_loading = true;
    Q_EMIT changed();
    const ReadResult<QList<MaintenanceReport>> reports
        = co_await m_services.backend.fetchMaintenanceReports(
            m_session.companyId(), QueuedDataSender::maintenanceReportsLimit);
    // Only a successful read replaces the list. The flag is set anew by each read, so one success
    // clears an earlier failure.
    m_readFailed = !reports.ok();
    if (reports.ok())
        m_reports = *reports;
    m_loading = false;
    Q_EMIT changed();
}

QString MaintenanceQueue::statusAfterComment(const QString &status)
{
    // The first comment marks an "open" report as being worked on. A "done" report stays "done",
    // so commenting does not reopen it.
    return status == u"open" ? u"in_progress"_s : status;
}

MaintenanceHistoryEvent MaintenanceQueue::eventOf(QString action, QString severity,
                                                  QString text) const
{
    // The event is signed by the user of this session, not by the report's driver, and stamped in
    // UTC.
    return {.at = now().toUTC(),
            .by = m_session.phone(),
            .byName = m_session.name(),
            .action = std::move(action),
            .severity = std::move(severity),
            .text = std::move(text)};
}

void MaintenanceQueue::comment(const MaintenanceReport &report, const QString &note)
{
    launch(saveComment(report, note.trimmed()));
}

LaunchedTask MaintenanceQueue::saveComment(MaintenanceReport report, QString note)
{
    DataSender::MaintenanceUpdate update;
    // A comment leaves the severity alone: the event repeats the report's present one, and the
    // update's own severity field is not set.
    update.event = eventOf(u"note"_s, MaintenanceSeverities::code(report.severity), note).toJson();
    update.reportId = report.id;
    update.status = statusAfterComment(report.status);
    update.updatedByPhone = m_session.phone();
    update.mechanicNote = note;
    // The result is not looked at; the reread shows whether the comment was taken.
    co_await m_services.backend.updateMaintenanceReport(update);
    load();
}

void MaintenanceQueue::changeSeverity(const MaintenanceReport &report, MaintenanceSeverity severity)
{
    launch(saveSeverity(report, severity));
}

LaunchedTask MaintenanceQueue::saveSeverity(MaintenanceReport report, MaintenanceSeverity severity)
{
    // The choice of ok decides the action, text and status together: ok gives "resolved" and
    // "done", while critical gives "severity_changed" and "in_progress", even for a report that
    // was "done".
    const bool resolved = severity == MaintenanceSeverity::ok;
    const QString code = MaintenanceSeverities::code(severity);
    DataSender::MaintenanceUpdate update;
    update.event = eventOf(resolved ? u"resolved"_s : u"severity_changed"_s, code,
                           resolved ? u"Marked OK / repaired"_s : u"Severity → "_s + code)
                       .toJson();
    update.reportId = report.id;
    update.status = resolved ? u"done"_s : u"in_progress"_s;
    update.updatedByPhone = m_session.phone();
    update.severity = code;
    const bool stored = co_await m_services.backend.updateMaintenanceReport(update);
    // The audit log records changes that happened, never one the backend refused.
    if (stored) {
        DataSender::AuditEvent audit;
        audit.action = u"maintenance_severity"_s;
        audit.actorPhone = m_session.phone();
        audit.companyId = m_session.companyId();
        // The report is the copy made before the change, so it still holds the old severity for
        // "from".
        audit.details = {{u"from"_s, MaintenanceSeverities::code(report.severity)},
                         {u"to"_s, code},
                         {u"unit_type"_s, report.unitType},
                         {u"unit_label"_s, report.unitLabel}};
        audit.targetTable = auditTable;
        audit.targetId = report.id;
        // Awaited before the reload, so the new list is asked for only after the logging call has
        // ended. Its result does not affect the change, which is already stored.
        co_await m_services.backend.logAuditEvent(audit);
    }
    // Also runs after a refusal, so that the list shows what the backend really holds.
    load();
}
