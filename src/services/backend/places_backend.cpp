/*
 * Supplies the default bodies for gate pins, place profiles, firms, boundaries and alias names.
 * The bodies decide nothing themselves: each hands its member pointer and arguments to
 * forwardOrNeutral and returns its task. The result types differ in detail, from a plain bool to
 * outcomes that tell a refusal from a failure, and pass through untouched.
 */
#include "places_backend.h"

QCoro::Task<ReadResult<QList<GateDefinition>>> PlacesBackend::fetchGates()
{
    return forwardOrNeutral(&PlacesBackend::fetchGates);
}

QCoro::Task<WriteResult> PlacesBackend::createNewTerminal(NewTerminalPoint point)
{
    // Returns a WriteResult and not a bool, so that the caller can give it to refusesPinChange,
    // which needs both the stored flag and the status: not stored with 409 is a refusal, not
    // stored with 500 is not.
    return forwardOrNeutral(&PlacesBackend::createNewTerminal, point);
}

QCoro::Task<bool> PlacesBackend::softDeleteTerminalPin(PinDeletion deletion)
{
    return forwardOrNeutral(&PlacesBackend::softDeleteTerminalPin, deletion);
}

QCoro::Task<PlacesBackend::PinRemoval> PlacesBackend::softDeleteOnePin(PinDeletion deletion)
{
    return forwardOrNeutral(&PlacesBackend::softDeleteOnePin, deletion);
}

QCoro::Task<PlacesBackend::PinUpdateOutcome> PlacesBackend::updatePin(PinUpdate update)
{
    return forwardOrNeutral(&PlacesBackend::updatePin, update);
}

QCoro::Task<bool> PlacesBackend::recordPointConfirmation(PointConfirmation confirmation)
{
    return forwardOrNeutral(&PlacesBackend::recordPointConfirmation, confirmation);
}

QCoro::Task<bool> PlacesBackend::recordTerminalSample(TerminalSample sample)
{
    return forwardOrNeutral(&PlacesBackend::recordTerminalSample, sample);
}

QCoro::Task<ReadResult<QList<LocationBoundary>>> PlacesBackend::fetchLocationBoundaries()
{
    return forwardOrNeutral(&PlacesBackend::fetchLocationBoundaries);
}

QCoro::Task<bool> PlacesBackend::upsertLocationFirm(QString companyId, QString createdByPhone,
                                                    QString firmName, QString locationId,
                                                    QString firmId)
{
    // Five QStrings in a row: only their order tells the firm's name from the place's id, and the
    // optional firm id comes last.
    return forwardOrNeutral(&PlacesBackend::upsertLocationFirm, companyId, createdByPhone, firmName,
                            locationId, firmId);
}

QCoro::Task<ReadResult<QList<LocationFirm>>> PlacesBackend::fetchLocationFirms(QString locationId)
{
    return forwardOrNeutral(&PlacesBackend::fetchLocationFirms, locationId);
}

QCoro::Task<ReadResult<QString>> PlacesBackend::fetchLocationTypeCode(QString locationId)
{
    return forwardOrNeutral(&PlacesBackend::fetchLocationTypeCode, locationId);
}

QCoro::Task<bool> PlacesBackend::upsertLocationProfile(QString displayName, QString locationId,
                                                       QString locationType)
{
    return forwardOrNeutral(&PlacesBackend::upsertLocationProfile, displayName, locationId,
                            locationType);
}

QCoro::Task<PlacesBackend::LocationAliasPush>
PlacesBackend::pushLocationAlias(LocationAlias alias, std::chrono::milliseconds timeLimit)
{
    // The limit is in milliseconds by type: a caller's std::chrono::seconds(5) arrives as 5000 ms
    // without a cast.
    return forwardOrNeutral(&PlacesBackend::pushLocationAlias, alias, timeLimit);
}

QCoro::Task<ReadResult<QList<LocationAlias>>>
PlacesBackend::fetchLocationAliases(std::chrono::milliseconds timeLimit)
{
    return forwardOrNeutral(&PlacesBackend::fetchLocationAliases, timeLimit);
}
