#pragma once

#include <QMetaType>
#include <QString>

// What the CMR capture tells the user in passing, as a value the screen words: what happened,
// and the number or the file behind it where the kind has one.
struct CmrNotice
{
    enum class Kind {
        planningOpened, // count: the boxes filled from the planner's task
        routeOpened,
        terminalTimesOpened,
        carrierBoxIsOurs,
        fileUnreadable,
        textDropped, // count: the box's number
        planningNotRecognised,
        planningApplied, // count: the boxes filled
        photoNotRecognised,
        planningPhotoApplied, // count: the boxes filled
        terminalPhotoApplied,
        routeNotLoaded,
        noRouteStops,
        routeOverwritten,
        routeFilledIn,
        noPlacesForRoute,
        placesAlreadyInRoute, // or the route could not be read
        placesAdded, // count: the places added
        saveFailed,
        savedWithPdf, // path: the PDF written there and opened or shared
        savedPdfNotOpened, // path: the PDF written there, but neither opened nor shared
        savedWithoutPdf,
        pdfMade, // count: the copies of the note; path: where it is
        pdfNotOpened, // path: written there, but neither opened nor shared
        pdfNotWritten,
    };

    Kind kind = Kind::routeOpened;
    int count = 0;
    QString path{};

    friend bool operator==(const CmrNotice &, const CmrNotice &) = default;
};
Q_DECLARE_METATYPE(CmrNotice)
