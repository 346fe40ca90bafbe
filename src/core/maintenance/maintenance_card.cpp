#include "maintenance_card.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace MaintenanceCard {

QList<MaintenanceSeverity> severities()
{
    return {MaintenanceSeverity::ok, MaintenanceSeverity::remark, MaintenanceSeverity::repairSoon,
            MaintenanceSeverity::critical};
}

QString severityLabel(MaintenanceSeverity severity)
{
    // Each severity needs its own case here and in severityColor(), as Q_UNREACHABLE() promises
    // the compiler that no other value arrives. A new one must also join severities() to be
    // offered.
    switch (severity) {
    case MaintenanceSeverity::ok:
        return u"Все ок"_s;
    case MaintenanceSeverity::remark:
        return u"Зауваження"_s;
    case MaintenanceSeverity::repairSoon:
        return u"Потрібен ремонт (їхати можна)"_s;
    case MaintenanceSeverity::critical:
        return u"Критична поломка (рух неможливий)"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QColor severityColor(MaintenanceSeverity severity)
{
    switch (severity) {
    case MaintenanceSeverity::ok:
        return QColor(0x43A047);
    case MaintenanceSeverity::remark:
        return QColor(0xFDD835);
    case MaintenanceSeverity::repairSoon:
        return QColor(0xFF9800);
    case MaintenanceSeverity::critical:
        return QColor(0xE53935);
    }
    Q_UNREACHABLE();
    return {};
}

MaintenanceSeverity shownSeverity(const MaintenanceReport &report)
{
    // The stored severity outlives the closing of a report, so it counts only while the report is
    // open.
    return report.isOpen() ? report.severity : MaintenanceSeverity::ok;
}

QString unitTypeLabel(const QString &unitType)
{
    if (unitType == u"chassis")
        return u"Шасі"_s;
    if (unitType == u"container")
        return u"Контейнер"_s;
    // Any other code, the empty one included, counts as a truck.
    return u"Трак"_s;
}

QString unitTitle(const MaintenanceReport &report)
{
    return report.unitLabel.isEmpty() ? report.unitType : report.unitLabel;
}

QString localTime(const QDateTime &at)
{
    return at.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
}

QString driverLine(const MaintenanceReport &report)
{
    const QString who = report.driverName.isEmpty() ? report.driverPhone : report.driverName;
    // Without a creation time the line is the name or phone alone, with no trailing separator.
    return report.createdAt ? who + u" · "_s + localTime(*report.createdAt) : who;
}

QList<MaintenanceHistoryEvent> historyNewestFirst(const MaintenanceReport &report,
                                                  const QDateTime &now)
{
    // The made-up opening takes its time, author and text from the report. A report without a
    // creation time gets the caller's now, so its row moves with the clock.
    if (report.history.isEmpty())
        return {{.at = report.createdAt.value_or(now),
                 .by = report.driverPhone,
                 .byName = report.driverName,
                 .action = u"opened"_s,
                 .severity = MaintenanceSeverities::code(report.severity),
                 .text = report.description}};
    // Events are stored oldest first, since each change appends one. The reversal works on a copy,
    // which leaves the report's own order intact.
    QList<MaintenanceHistoryEvent> events = report.history;
    std::reverse(events.begin(), events.end());
    return events;
}

QString historyLine(const MaintenanceHistoryEvent &event)
{
    const QString who = event.byName.isEmpty() ? event.by : event.byName;
    // The action is shown as its stored code, such as "opened" or "note", without translation.
    const QString head = localTime(event.at) + u" · "_s + who + u" · "_s + event.action;
    return event.text.isEmpty() ? head : head + u'\n' + event.text;
}

} // namespace MaintenanceCard
