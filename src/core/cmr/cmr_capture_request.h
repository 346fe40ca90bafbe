#pragma once

#include "cmr_controller.h"

#include "core/models/cmr/cmr_cloud_record.h"
#include "core/models/trips/live_driver_status.h"
#include "core/models/trips/rig_numbers.h"

#include <QString>

#include <optional>

// What the capture screen is opened with: whose note, the rig and cargo the opener knows, or a
// stored note to open as it is. Every text may be empty.
struct CmrCaptureRequest
{
    // The driver of the route and draft; empty: the driver picked in the office, else the
    // signed-in user.
    QString driverPhone{};
    std::optional<LiveDriverStatus> liveStatus{};
    QString tripId{};
    RigNumbers rig{};
    // What the data plate of the rig's container said.
    CmrController::ContainerMarkings container{};
    // When the driver took the container; none when not known.
    std::optional<QDateTime> tookContainerAt{};
    std::optional<CmrCloudRecord> existingRecord{};
    // A found draft opens without asking.
    bool openExisting = false;

    // The request that opens a stored note from the company's list.
    [[nodiscard]] static CmrCaptureRequest forRecord(const CmrCloudRecord &record);
};
