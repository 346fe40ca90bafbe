#pragma once

#include <QObject>
#include <QString>

// What the geofence engine tells its screen about the fix it just took or the step it just
// made, as values: what happened (kind), where, and the counts, distances and times behind it.
// The screen shows it through GeofenceStatusText; the fields a kind does not use stay at their
// defaults.
struct GeofenceStatus
{
    Q_GADGET
public:
    enum class Kind {
        // Starting to track.
        permissionDenied,
        whileInUsePermission,
        shiftPastSafetyCap,
        emptyPlaceBase,
        placeMap, // count pins, of them entryPins and exitPins
        noGatePins,
        // Outside every place.
        inaccurateFix, // meters: the fix's accuracy
        stoppedInaccurateFix, // meters: the fix's accuracy
        destinationFilter, // place: the destination
        routeFilter,
        radar,
        arrivalCandidate, // place, meters to its entry pin
        yardArrivalCandidate, // place, meters to its entry pin
        passingEntry,
        notStoppedAtEntry,
        entryConfirmationStarted, // count of needed stopped fixes
        entryStopCounting, // count of needed stopped fixes, seconds of neededSeconds stopped
        entryConfirmed, // place: the pin's name
        roleQuestion, // place
        // Inside a place.
        pausedInside, // place
        onLocation, // place, meters from where the truck entered it
        exitCheck, // place, count of needed fixes away from it
        anchorExitCheck, // place, meters from its anchors, count of needed fixes
        compactAnchorExitCheck, // the same at a place without a usable exit pin
        passingExit,
        atExitPin, // place: the pin's name, meters to it
        exitConfirmed, // place: the pin's name, or the name of the place left
        switchedPlace, // place left, nextPlace entered
        // Closing the shift.
        safetyCapClosing,
        closingShift,
        sendingReport, // count of crossings in the report
        shiftDataWiped,
    };
    Q_ENUM(Kind)

    Kind kind = Kind::radar;
    QString place{};
    QString nextPlace{};
    int count = 0;
    int needed = 0;
    int entryPins = 0;
    int exitPins = 0;
    double meters = 0;
    double seconds = 0;
    double neededSeconds = 0;

    friend bool operator==(const GeofenceStatus &, const GeofenceStatus &) = default;
};
