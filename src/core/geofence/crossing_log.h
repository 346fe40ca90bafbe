#pragma once

#include "core/models/trips/day_event_kind.h"
#include "core/places/geo_point.h"
#include "core/platform/launched_task.h"
#include "core/positioning/position_fix.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

class Clock;
class DataSender;
class GateLoader;
class GeocodingService;
struct ShiftIdentity;
struct TerminalEvent;

// Logs the engine's automatic crossings to the event journal in the background, through the
// queued sender, which keeps a write that fails for a later replay. The same crossing reached
// twice within a few seconds (by two paths of the engine) is logged once.
class CrossingLog : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        DataSender &sender;
        GeocodingService &geocoding;
        Clock &clock;
        const GateLoader &places;
    };

    // One automatic crossing as the journal gets it.
    struct Crossing
    {
        QString coordinates{}; // the position text of the fix
        DayEventKind kind = DayEventKind::autoGateEntry; // autoGateEntry or autoGateExit
        QString label{}; // the event type: "📥 АВТО В'ЇЗД" or "📤 АВТО ВИЇЗД"
        QString role{}; // "entry" or "exit"
        QString locationId{};
        QString name{}; // the place's name
        GeoPoint at{};
        // Look up the address of a slow or stopped truck's position for the journal.
        bool reverseGeocode = false;
        double speedMps = PositionFix::unknownSpeed;
    };

    static constexpr QStringView autoEntryLabel = u"📥 АВТО В'ЇЗД";
    static constexpr QStringView autoExitLabel = u"📤 АВТО ВИЇЗД";

    explicit CrossingLog(Services services, QObject *parent = nullptr);

    // Starts the log of the crossing for the shift's driver, unless the shift is not active or
    // the same crossing was logged moments ago; returns at once.
    void log(const ShiftIdentity &shift, const Crossing &crossing);

private:
    LaunchedTask persist(TerminalEvent event, std::optional<GeoPoint> lookupAt, QString role,
                         QString locationId);

    Services m_services;
    QString m_lastKey;
    QDateTime m_lastAt;
};
