#pragma once

#include "core/geofence/corvane_geofence_service.h"
#include "core/platform/launched_task.h"

#include <QObject>
#include <QString>

#include <memory>

// The run command's smoke check goes on with this when a recorded drive is replayed: the
// signed-in driver's shift is tracked by the geofence engine over the drive and closed once the
// drive has ended, so the crossings the program confirmed, and the shift report, are in the
// backend. Its engine is its own, beside the one a driver screen owns (the smoke check shows no
// screen). It tells its outcome once, as plain values.
class ReplayedShift : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        // The engine's services; its position source plays the recorded drive.
        CorvaneGeofenceService::Services engine;
        // The file of the recorded drive.
        QString recordedDrive;
    };

    ReplayedShift(Services services, QString driverId, QString companyId,
                  QObject *parent = nullptr);
    ~ReplayedShift() override;

    void start();

Q_SIGNALS:
    void finished(bool passed, const QString &report);

private:
    LaunchedTask run();

    Services m_services;
    QString m_driverId;
    QString m_companyId;
    std::unique_ptr<CorvaneGeofenceService> m_engine;
    int m_crossings = 0;
};
