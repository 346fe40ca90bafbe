#pragma once

#include "backend_area.h"
#include "core/models/gates/gate_definition.h"
#include "core/models/gates/gate_direction.h"
#include "core/models/places/location_alias.h"
#include "core/models/places/location_boundary.h"
#include "core/models/places/location_firm.h"
#include "write_result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// Gate pins and places: the crowd-built pins, their confirmations and samples, the yards'
// boundaries, the firms at a place, the place profiles and the alias names shared between
// devices.
class PlacesBackend : public BackendArea<PlacesBackend>
{
public:
    // A point a driver or planner sets for a place; merged into a near pin of its role.
    struct NewTerminalPoint
    {
        // Whether the point may bring back a pin deleted here or in the backend.
        bool allowReviveTombstone = false;
        QString companyId;
        QString coordinates; // "lat, lng"
        QString creatorPhone;
        QString gateRole;
        QString locationId;
        QString terminalName;
        QString locationType = QStringLiteral("terminal");
        QString pointLabel;
        // A new barrier even next to a pin of the same role.
        bool forceNewBarrier = false;
    };
    struct PinDeletion
    {
        QString gateId;
        QString locationId;
        std::optional<double> latitude;
        std::optional<double> longitude;
    };
    // How far the removal of one pin went.
    enum class PinRemoval {
        notRemoved, // no gate id, or the device could not tombstone it
        removed, // deleted in the backend and tombstoned here
        removedOnDeviceOnly, // the backend kept it: only this device hides it
    };
    // One pin changed in place: its name, label and role; its gate id and point stay.
    struct PinUpdate
    {
        QString gateId;
        QString locationId;
        QString name;
        QString pointLabel; // empty clears it
        QString gateRole;
    };
    // How the update of one pin ended.
    enum class PinUpdateOutcome {
        notSaved, // no answer, an error, a rejected name, or the pin is gone: nothing changed
        saved,
        refused, // the backend keeps the pin as it was: the writer may not change it
    };
    struct PointConfirmation
    {
        QString action;
        QString driverPhone;
        QString gateId;
        QString gateRole;
        QString locationId;
        double lat = 0;
        double lng = 0;
        QString triggerType;

        friend bool operator==(const PointConfirmation &, const PointConfirmation &) = default;
    };
    struct TerminalSample
    {
        QString companyId;
        QString driverPhone;
        GateDirection direction = GateDirection::in;
        QString gateId;
        QString gateRole;
        double lat = 0;
        double lng = 0;
        double speedMps = 0;
        QString locationId;
    };
    // What a push of one alias name came back with.
    struct LocationAliasPush
    {
        int status = 0; // the HTTP status; 0 when no answer came, or nothing was sent
        QByteArray body{}; // the answer: why the backend refused the name
        QString error{}; // why no answer came

        [[nodiscard]] bool isSuccess() const { return status >= 200 && status < 300; }
    };

    // The backend refuses for good a change of another company's pin (moving, reclassifying)
    // that the writer has no right to.
    [[nodiscard]] static bool refusesPinChange(const WriteResult &result)
    {
        return !result.stored && result.status == pinChangeRefusedStatus;
    }
    static constexpr int pinChangeRefusedStatus = 409;

    // Live pins, without those deleted on this device.
    virtual QCoro::Task<ReadResult<QList<GateDefinition>>> fetchGates();
    virtual QCoro::Task<WriteResult> createNewTerminal(NewTerminalPoint point);
    // True once the pin is tombstoned at least on this device.
    virtual QCoro::Task<bool> softDeleteTerminalPin(PinDeletion deletion);
    // That one pin, its twins left alone (a planner removing one gate among several), and
    // whether the backend deleted it or only this device hides it.
    virtual QCoro::Task<PinRemoval> softDeleteOnePin(PinDeletion deletion);
    // Changes the pin where it stands, as one update: the pin is never removed on the way, and
    // a refusal leaves it as it was, here and in the backend.
    virtual QCoro::Task<PinUpdateOutcome> updatePin(PinUpdate update);
    // Whether the confirmation row was stored; the pin's trust counters move either way.
    virtual QCoro::Task<bool> recordPointConfirmation(PointConfirmation confirmation);
    virtual QCoro::Task<bool> recordTerminalSample(TerminalSample sample);
    // Usable boundaries; an unusable row is left out, never the whole list.
    virtual QCoro::Task<ReadResult<QList<LocationBoundary>>> fetchLocationBoundaries();
    // firmId: empty makes it from the place and the firm name.
    virtual QCoro::Task<bool> upsertLocationFirm(QString companyId, QString createdByPhone,
                                                 QString firmName, QString locationId,
                                                 QString firmId);
    // Most popular first; every place's firms for an empty location id.
    virtual QCoro::Task<ReadResult<QList<LocationFirm>>> fetchLocationFirms(QString locationId);
    // "terminal" when nothing is known of the place.
    virtual QCoro::Task<ReadResult<QString>> fetchLocationTypeCode(QString locationId);
    // Also renames the place's pins.
    virtual QCoro::Task<bool> upsertLocationProfile(QString displayName, QString locationId,
                                                    QString locationType);
    // Merges the alias into the row of its alias id within the time limit; nothing is sent
    // without a location id and a name.
    virtual QCoro::Task<LocationAliasPush> pushLocationAlias(LocationAlias alias,
                                                             std::chrono::milliseconds timeLimit);
    // Every place's alias names (location id and name only), most popular first, within the
    // time limit.
    virtual QCoro::Task<ReadResult<QList<LocationAlias>>>
    fetchLocationAliases(std::chrono::milliseconds timeLimit);

protected:
    using BackendArea::BackendArea;
    virtual ~PlacesBackend() = default;
};
