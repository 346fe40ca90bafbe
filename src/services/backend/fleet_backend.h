#pragma once

#include "backend_area.h"
#include "core/models/cmr/cmr_cloud_record.h"
#include "core/models/fleet/cargo_card.h"
#include "core/models/fleet/vehicle_pair.h"
#include "core/models/fleet/vehicle_unit.h"

#include <QList>
#include <QString>

#include <optional>

// Cloud copies of CMR notes, the company's vehicles and the drivers' cargo cards.
class FleetBackend : public BackendArea<FleetBackend>
{
public:
    // Which cargo card to read: the driver's by phone, else the one numbered by the hint.
    struct CargoCardQuery
    {
        QString driverPhone;
        QString cardNumberHint;

        // The card holds the phone's digits, or the hint's number in any letter case; an empty
        // phone or hint finds no card.
        [[nodiscard]] bool matches(const CargoCard &card) const;
    };

    virtual QCoro::Task<bool> upsertCmrCloudRecord(CmrCloudRecord record);
    // Newest first; a row that cannot be read is skipped.
    virtual QCoro::Task<ReadResult<QList<CmrCloudRecord>>> fetchCmrCloudDocuments(QString companyId,
                                                                                  int limit);
    // The newest finished note of the container (and trip), else its newest note.
    virtual QCoro::Task<ReadResult<std::optional<CmrCloudRecord>>>
    fetchCmrCloudByContainer(QString companyId, QString containerNumber, QString tripId);
    virtual QCoro::Task<bool> deleteCmrCloudDocument(QString companyId, QString containerNumber,
                                                     QString tripId);
    // Vehicles are kept per company: another company's row is never read or changed.
    virtual QCoro::Task<bool> saveVehiclePair(VehiclePair pair);
    virtual QCoro::Task<ReadResult<std::optional<VehiclePair>>>
    lookupVehicle(QString companyId, QString number, VehicleType type);
    // Every vehicle of the type that the company keeps, as units.
    virtual QCoro::Task<ReadResult<QList<VehicleUnit>>> fetchCompanyVehicleUnits(QString companyId,
                                                                                 VehicleType type);
    // The first vehicle of the type with that plate or fleet number among every company's,
    // with the company that last saved it; nothing else of another company is read.
    virtual QCoro::Task<ReadResult<std::optional<VehicleUnit>>> lookupVehicleUnit(QString number,
                                                                                  VehicleType type);
    virtual QCoro::Task<std::optional<CargoCard>>
    issueCargoCard(QString companyId, QString driverName, QString driverPhone);
    virtual QCoro::Task<ReadResult<std::optional<CargoCard>>> fetchCargoCard(CargoCardQuery query);
    // The stored card once it names the driver; nullopt when the card is another driver's or
    // the update did not happen.
    virtual QCoro::Task<std::optional<CargoCard>>
    linkCargoCard(QString cardNumber, QString companyId, QString driverName, QString driverPhone);
    virtual QCoro::Task<ReadResult<std::optional<CargoCard>>>
    fetchCargoCardByNumber(QString cardNumber);

protected:
    using BackendArea::BackendArea;
    virtual ~FleetBackend() = default;
};
