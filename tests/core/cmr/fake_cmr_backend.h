#pragma once

#include "core/cmr/cmr_vehicle_lookup.h"
#include "services/backend/data_sender.h"

#include <QHash>
#include <QObject>
#include <QStringList>

// The backend of CMR notes as a test scripts it: it answers the note writes with the results
// set here, the read of a container's note with the note set here (or the failure set here),
// and records every call by name.
class FakeCmrBackend final : public NeutralDataSender
{
public:
    bool upsertResult = true;
    bool submitResult = true;
    QStringList calls;
    QList<CmrCloudRecord> upserted;
    QList<CmrDocument> submitted;
    std::optional<CmrCloudRecord> byContainer;
    std::optional<ReadError> byContainerFailure;

    QCoro::Task<bool> upsertCmrCloudRecord(CmrCloudRecord record) override
    {
        calls << QStringLiteral("upsertCmrCloudRecord");
        upserted << record;
        co_return upsertResult;
    }
    QCoro::Task<bool> submitCmrDocument(CmrDocument document) override
    {
        calls << QStringLiteral("submitCmrDocument");
        submitted << document;
        co_return submitResult;
    }
    QCoro::Task<ReadResult<std::optional<CmrCloudRecord>>>
    fetchCmrCloudByContainer(QString, QString, QString) override
    {
        calls << QStringLiteral("fetchCmrCloudByContainer");
        // A copy: QCoro moves from a non-const value named in co_return.
        const ReadResult<std::optional<CmrCloudRecord>> answer = byContainerFailure
            ? ReadResult<std::optional<CmrCloudRecord>>(*byContainerFailure)
            : byContainer;
        co_return answer;
    }
};

// The vehicle registry as a test fills it: the units it knows by number.
class FakeVehicleLookup final : public QObject, public CmrVehicleLookup
{
public:
    QHash<QString, VehicleUnit> units;
    QStringList asked;

    Guarded<std::optional<VehicleUnit>> resolveUnit(QString companyId, QString number,
                                                    VehicleType type) override
    {
        asked << companyId + u' ' + number + u' '
                + (type == VehicleType::truck ? u"truck" : u"chassis");
        const auto found = units.constFind(number);
        const std::optional<VehicleUnit> unit
            = found == units.cend() ? std::nullopt : std::optional<VehicleUnit>(*found);
        co_return unit;
    }
};
