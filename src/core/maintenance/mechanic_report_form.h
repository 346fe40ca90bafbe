#pragma once

#include "core/auth/auth_session.h"
#include "core/models/fleet/maintenance_severity.h"
#include "core/platform/launched_task.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class Clock;
class DataSender;

// A unit the driver may report on: his truck or his chassis.
struct MechanicReportUnit
{
    QString label;
    QString title;
    QString type; // "truck" or "chassis"

    bool operator==(const MechanicReportUnit &) const = default;
};

// The driver's report to the mechanic about the truck or the chassis he has: the unit, the
// severity, the description and the photos. A report is sent with its photos (those that could
// not be uploaded left out) and an opening history event, then written to the audit log.
class MechanicReportForm final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        DataSender &backend;
        Clock &clock;
    };

    // The lines are "plate / internal number"; empty or "/" means the driver has no such unit.
    MechanicReportForm(AuthSession session, QString truckLine, QString chassisLine,
                       Services services, QObject *parent = nullptr);

    [[nodiscard]] QList<MechanicReportUnit> units() const;
    [[nodiscard]] const QString &unitType() const { return m_unitType; }
    void setUnitType(const QString &type);
    // The chosen unit's label, else the first unit's.
    [[nodiscard]] QString unitLabel() const;
    [[nodiscard]] MaintenanceSeverity severity() const { return m_severity; }
    void setSeverity(MaintenanceSeverity severity);
    [[nodiscard]] const QStringList &photos() const { return m_photos; }
    void addPhoto(const QString &path);
    [[nodiscard]] bool saving() const { return m_saving; }

    // Refused with a notice (nothing sent) when the description or the unit's number is blank.
    void submit(const QString &description);

    // "note", "service" or "breakdown", stored beside the severity.
    [[nodiscard]] static QString categoryOf(MaintenanceSeverity severity);

Q_SIGNALS:
    void changed();
    // Input refused or the report not stored; the form keeps what was entered.
    void refused(const QString &notice);
    void submitted();

private:
    LaunchedTask send(QString description, QString unitLabel);

    AuthSession m_session;
    QString m_truckLine;
    QString m_chassisLine;
    Services m_services;
    QString m_unitType;
    MaintenanceSeverity m_severity = MaintenanceSeverity::repairSoon;
    QStringList m_photos;
    bool m_saving = false;
};
