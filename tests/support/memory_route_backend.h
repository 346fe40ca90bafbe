#pragma once

#include "services/backend/data_sender.h"

#include <QList>
#include <QStringList>

#include <chrono>

class Clock;

// A driver's planned stops held in memory, as the backend keeps them: read in sort order, added,
// changed, completed (gone) and renumbered; a place's location profile is only recorded. The
// place names, firms and pins a test sets are read as the backend's. Reads fail
// while failReads is set, writes while failWrites is set; every write is recorded as "<operation>
// <details>" when it is sent, and takes effect at once or after a delay on a clock.
class MemoryRouteBackend final : public NeutralDataSender
{
public:
    QList<PlannedStop> stops;
    QStringList savedNames;
    QList<LocationFirm> firms;
    QList<GateDefinition> gates;
    bool failReads = false;
    bool failWrites = false;
    QStringList writes;
    QList<RoutesBackend::PlannedStopChange> updates;
    int reads = 0;

    // A pending stop at the place, with the next id and order.
    void addStop(const QString &name);
    // Every write answers only after the delay on the clock.
    void delayWrites(Clock &clock, std::chrono::milliseconds delay)
    {
        m_delayClock = &clock;
        m_delay = delay;
    }

    QCoro::Task<ReadResult<QList<PlannedStop>>> fetchPlannedStops(QString companyId,
                                                                  QString driverPhone) override;
    QCoro::Task<bool> addPlannedStop(NewPlannedStop stop) override;
    QCoro::Task<bool> updatePlannedStop(PlannedStopChange change) override;
    QCoro::Task<bool> completePlannedStop(QString id) override;
    QCoro::Task<bool> reorderPlannedStops(QStringList orderedIds) override;
    QCoro::Task<bool> upsertLocationProfile(QString displayName, QString locationId,
                                            QString locationType) override;
    QCoro::Task<ReadResult<QStringList>> fetchSavedTerminalNames() override;
    QCoro::Task<ReadResult<QList<LocationFirm>>> fetchLocationFirms(QString locationId) override;
    QCoro::Task<ReadResult<QList<GateDefinition>>> fetchGates() override;

private:
    QCoro::Task<> writeDelay();

    int m_nextId = 1;
    Clock *m_delayClock = nullptr;
    std::chrono::milliseconds m_delay{0};
};
