/*
 * Checks a driver's report and sends it from a coroutine, telling the screen of each step through
 * signals. The two unit lines are parsed afresh by units() on every call, and both the default
 * unit type and the label sent come from that list. submit() does the checks that need no network
 * and hands copies of its input to send(), which uploads the photos, stores the report and then
 * writes the audit event, in that order. m_saving joins the two: while it is set, submit() returns
 * without a signal.
 */
#include "mechanic_report_form.h"

#include "core/l10n/s.h"
#include "core/models/fleet/maintenance_history_event.h"
#include "core/platform/clock.h"
#include "services/backend/data_sender.h"

using namespace Qt::StringLiterals;

namespace {

// A line with both numbers missing still holds its separator: " / " trims to "/" and names no
// unit, while "/ 12" does.
bool namesUnit(const QString &line)
{
    const QString trimmed = line.trimmed();
    return !trimmed.isEmpty() && trimmed != u"/";
}

} // namespace

// units() runs inside the initializer list and reads both lines, so m_truckLine and m_chassisLine
// must stay declared before m_unitType. The truck is preselected when there is one, else the
// chassis.
MechanicReportForm::MechanicReportForm(AuthSession session, QString truckLine, QString chassisLine,
                                       Services services, QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_truckLine(std::move(truckLine))
    , m_chassisLine(std::move(chassisLine))
    , m_services(services)
    , m_unitType(units().first().type)
{
}

QList<MechanicReportUnit> MechanicReportForm::units() const
{
    QList<MechanicReportUnit> units;
    if (namesUnit(m_truckLine))
        units.append({m_truckLine.trimmed(), S::u(u"🚛 Трак"_s), u"truck"_s});
    if (namesUnit(m_chassisLine))
        units.append({m_chassisLine.trimmed(), S::u(u"🛹 Шасі"_s), u"chassis"_s});
    if (units.isEmpty())
        units.append({QString(), S::u(u"🚛 Трак"_s), u"truck"_s});
    return units;
}

void MechanicReportForm::setUnitType(const QString &type)
{
    m_unitType = type;
    Q_EMIT changed();
}

QString MechanicReportForm::unitLabel() const
{
    const QList<MechanicReportUnit> all = units();
    for (const MechanicReportUnit &unit : all) {
        if (unit.type == m_unitType)
            return unit.label;
    }
    return all.first().label;
}

void MechanicReportForm::setSeverity(MaintenanceSeverity severity)
{
    m_severity = severity;
    Q_EMIT changed();
}

void MechanicReportForm::addPhoto(const QString &path)
{
    m_photos.append(path);
    Q_EMIT changed();
}

QString MechanicReportForm::categoryOf(MaintenanceSeverity severity)
{
    switch (severity) {
    case MaintenanceSeverity::ok:
    case MaintenanceSeverity::remark:
        return u"note"_s;
    case MaintenanceSeverity::repairSoon:
        return u"service"_s;
    case MaintenanceSeverity::critical:
        return u"breakdown"_s;
    }
    // The switch has no default, so a new severity needs a case of its own; getting here is
    // undefined behaviour in a release build.
    Q_UNREACHABLE();
    return {};
}

void MechanicReportForm::submit(const QString &description)
{
    if (m_saving)
        return;
    const QString text = description.trimmed();
    if (text.isEmpty()) {
        Q_EMIT refused(S::u(u"Опишіть проблему або зауваження"_s));
        return;
    }
    const QString label = unitLabel().trimmed();
    if (label.isEmpty()) {
        Q_EMIT refused(S::u(u"Немає номера обраної одиниці — спочатку вкажіть трак або шасі"_s));
        return;
    }
    launch(send(text, label));
}

// The parameters are taken by value because the coroutine goes on after submit() and its locals
// are gone.
LaunchedTask MechanicReportForm::send(QString description, QString unitLabel)
{
    m_saving = true;
    Q_EMIT changed();
    const QString companyId = m_session.companyId();
    const QString phone = m_session.phone();
    QStringList imageUrls;
    // The loop walks a copy, since addPhoto() may append to m_photos while an upload is awaited.
    const QStringList photos = m_photos;
    for (const QString &path : photos) {
        const std::optional<QString> url
            = co_await m_services.backend.uploadReportPhoto(companyId, phone, path);
        if (url)
            imageUrls.append(*url);
    }
    // One code goes into the opening event, the report and the audit details, so the three agree.
    const QString code = MaintenanceSeverities::code(m_severity);
    const MaintenanceHistoryEvent opened{.at = m_services.clock.now().toUTC(),
                                         .by = phone,
                                         .byName = m_session.name(),
                                         .action = u"opened"_s,
                                         .severity = code,
                                         .text = description};
    DataSender::MaintenanceSubmission report;
    report.category = categoryOf(m_severity);
    report.companyId = companyId;
    report.description = description;
    report.driverName = m_session.name();
    report.driverPhone = phone;
    report.history = {opened.toJson()};
    report.imageUrls = imageUrls;
    report.severity = code;
    report.unitLabel = unitLabel;
    report.unitType = m_unitType;
    const bool stored = co_await m_services.backend.submitMaintenanceReport(report);
    // Cleared before changed(), so that a listener reading saving() sees the end of the send,
    // whether or not the report was stored.
    m_saving = false;
    Q_EMIT changed();
    if (!stored) {
        Q_EMIT refused(S::u(u"Не вдалося зберегти звіт"_s));
        co_return;
    }
    DataSender::AuditEvent audit;
    audit.action = u"maintenance_report"_s;
    audit.actorPhone = phone;
    audit.companyId = companyId;
    audit.details
        = {{u"unit_type"_s, m_unitType}, {u"unit_label"_s, unitLabel}, {u"severity"_s, code}};
    audit.targetTable = u"vehicle_maintenance"_s;
    // Reached only for a stored report; the call's result is not looked at, and submitted()
    // follows once it has finished.
    co_await m_services.backend.logAuditEvent(audit);
    Q_EMIT submitted();
}
