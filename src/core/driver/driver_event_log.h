#pragma once

#include "core/models/trips/day_event_kind.h"
#include "core/platform/guarded.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class EventLogBackend;
struct TerminalEvent;
struct WriteResult;

// Who writes an entry of the driver screen into the event journal, and with which rig.
struct DriverLogStamp
{
    QString companyId{};
    QString driverId{};
    // Plate and internal number joined by " / ", each empty when unknown.
    QString truckNo{};
    QString chassisNo{};
    // The session's cargo card; empty without one.
    QString cardNumber{};
};

// The driver screen's own entries in the event journal (shift start and end, breaks), each
// stamped with the driver and the rig at the moment of writing. The queued sender keeps an entry
// that cannot be sent for a later replay, with the time of the action.
class DriverEventLog : public QObject
{
    Q_OBJECT
public:
    using StampSource = std::function<DriverLogStamp()>;

    struct Entry
    {
        // Every entry of the driver screen names its kind; none reads the row by its text.
        std::optional<DayEventKind> kind{};
        QString eventType{};
        QString terminalName{};
        QString coordinates{};
        // Empty: the journal's default address.
        QString addressGps{};
        QString containerNo{};
        QString locationId{};
        // When the action happened, for a row written some time after it; invalid: when the
        // row is written.
        QDateTime happenedAt{};
        // The row hold() kept from the tap, which this write completes; empty: none.
        QString heldId{};
    };

    DriverEventLog(EventLogBackend &sender, StampSource stamp, QObject *parent = nullptr);

    // Stored, queued for a later replay (accepted() either way), or refused: neither the
    // backend nor the offline queue has it.
    Guarded<WriteResult> write(Entry entry);
    // Keeps the row from the driver's tap on, while its details (position, address) are still
    // awaited, so that a process that ends meanwhile still sends it: write() with the returned
    // id in heldId completes it. Empty when the sender cannot keep it.
    [[nodiscard]] QString hold(const Entry &entry);
    // The tap came to nothing: its held row goes.
    void dropHeld(const QString &heldId);

private:
    [[nodiscard]] TerminalEvent stamped(const Entry &entry) const;

    EventLogBackend &m_sender;
    StampSource m_stamp;
};
