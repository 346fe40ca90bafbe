#include "cmr_capture_request.h"

using namespace Qt::StringLiterals;

CmrCaptureRequest CmrCaptureRequest::forRecord(const CmrCloudRecord &record)
{
    CmrCaptureRequest request;
    request.driverPhone = record.driverPhone;
    // A note without a trip is stored under "cmr:" and its id, which is no trip.
    request.tripId = record.tripId.startsWith(u"cmr:"_s) ? QString() : record.tripId;
    request.rig.container = {record.containerNumber};
    request.existingRecord = record;
    request.openExisting = true;
    return request;
}
