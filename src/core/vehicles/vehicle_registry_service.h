#pragma once

#include "core/models/fleet/vehicle_pair.h"
#include "core/models/fleet/vehicle_unit.h"
#include "core/platform/guarded.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class Clock;
class FleetBackend;
class PreferenceStore;

// Which numbers belong to one truck or chassis: its licence plate and the fleet's board number.
// Entering one fills in the other, known units are offered while a number is typed, and every
// confirmed pair is recorded on the device and in the backend.
//
// The device keeps one list of units per vehicle type for every company ("vehicle_global_" and
// the type), in the order last stored, where no number belongs to two units; and a list of
// complete pairs per company and type ("vehicle_registry_", the company, "_", the type) that
// only this registry writes. A number the device does not know is asked of the backend. The
// registry holds nothing else, so several may work side by side over one store.
//
// Numbers are stored trimmed and in upper case with their separators (AB-12 CD); every
// comparison is of the normalised forms (AB12CD).
class VehicleRegistryService final : public QObject
{
    Q_OBJECT

public:
    VehicleRegistryService(PreferenceStore &preferences, FleetBackend &backend, Clock &clock,
                           QObject *parent = nullptr);

    // The unit that owns the number: from the device, else from the backend's units, else from
    // its older pairs (both kept on the device from then on).
    Guarded<std::optional<VehicleUnit>> resolveUnit(QString companyId, QString number,
                                                    VehicleType type);
    // Units on the device with a number that holds the query (two characters at least), at most
    // 12: those with a number that begins with it first, then the others; each in the order
    // stored, longest ago first.
    [[nodiscard]] QList<VehicleUnit> suggestUnits(const QString &query, VehicleType type) const;
    // The device's units that hold the query, and the company's vehicles in the backend that
    // hold it and share no number with those, up to 12 in all, ranked as suggestUnits() ranks
    // them (the device's before the company's within each rank): a number the device has never
    // seen is found from its first characters. Without the backend, the device's alone.
    Guarded<QList<VehicleUnit>> suggestFleetUnits(QString companyId, QString query,
                                                  VehicleType type);
    // Records the unit of a plate and board number (either may be empty), completing the other
    // from the registry: on the device, in the company's pairs once both are known, and in the
    // backend.
    Guarded<> persistIfComplete(QString companyId, QString internal, QString plate,
                                VehicleType type, QString updatedBy);

    // What a list of suggested units shows: each unit's plate and board number joined by " · ",
    // or the one it has; units without either left out.
    [[nodiscard]] static QStringList labels(const QList<VehicleUnit> &units);

    [[nodiscard]] static QString unitCacheKey(VehicleType type);
    [[nodiscard]] static QString pairCacheKey(const QString &companyId, VehicleType type);

    static constexpr qsizetype maxSuggestions = 12;

private:
    [[nodiscard]] QList<VehicleUnit> readUnitCache(VehicleType type) const;
    // The device's units with a number that holds the normalised query (two characters at
    // least), those stored longest ago first.
    [[nodiscard]] QList<VehicleUnit> cachedUnitsHolding(const QString &wanted,
                                                        VehicleType type) const;
    [[nodiscard]] std::optional<VehicleUnit> lookUpUnitCache(VehicleType type,
                                                             const QString &number) const;
    void mergeUnitIntoCache(const VehicleUnit &unit);
    void mergePairIntoCache(const QString &companyId, const VehiclePair &pair);

    PreferenceStore *m_preferences;
    FleetBackend *m_backend;
    Clock *m_clock;
};
