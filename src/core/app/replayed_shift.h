#pragma once

#include "core/platform/launched_task.h"

#include <QObject>
#include <QString>

#include <memory>

class AppRoot;
class CorvaneGeofenceService;

// The run command's smoke check goes on with this when a recorded drive is replayed: the
// signed-in driver's shift is tracked by the geofence engine over the drive and closed once the
// drive has ended, so the crossings the program confirmed, and the shift report, are in the
// backend. Until the driver work screen owns an engine, this is the program's only one. It
// tells its outcome once, as plain values.
class ReplayedShift : public QObject
{
    Q_OBJECT
public:
    ReplayedShift(AppRoot &root, QString driverId, QString companyId, QObject *parent = nullptr);
    ~ReplayedShift() override;

    void start();

Q_SIGNALS:
    void finished(bool passed, const QString &report);

private:
    LaunchedTask run();

    AppRoot &m_root;
    QString m_driverId;
    QString m_companyId;
    std::unique_ptr<CorvaneGeofenceService> m_engine;
    int m_crossings = 0;
};
