#pragma once

#include "backend_area.h"
#include "core/models/cmr/cmr_document.h"
#include "core/models/trips/day_event_kind.h"
#include "core/models/trips/live_driver_status.h"
#include "core/models/trips/shift_report.h"
#include "core/models/trips/trip_report.h"
#include "write_result.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One row of the event journal.
struct TerminalEvent
{
    QString companyId;
    QString coordinates;
    QString driverId;
    // What happened, in the program's terms; eventType is its text as a person reads it. Rows
    // of other writers and rows queued before rows carried a kind have none.
    std::optional<DayEventKind> kind;
    QString eventType;
    QString terminalName;
    QString truckNo;
    QString chassisNo;
    QString containerNo;
    QString cardNumber;
    QString gateId;
    QString locationId;
    QString addressGps = defaultAddressGps();
    // When the event happened; invalid: when the backend is sent it.
    QDateTime eventTime;
    // Identifies this write across retries and replays, so the backend stores it once.
    QString clientEventId;

    [[nodiscard]] static QString defaultAddressGps();
};

// Which live statuses to read: one company's, with more companies or all of them.
struct LiveStatusQuery
{
    QString companyId;
    QStringList additionalCompanyIds;
    bool includeAllCompanies = false;
};

// The event journal of crossings, trips, shifts and CMR notes, and the drivers' live status.
class EventLogBackend : public BackendArea<EventLogBackend>
{
public:
    virtual QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event);
    // Keeps a journal row from the driver's tap on, before its details (position, address) are
    // known: a later logTerminalEvent with the returned client event id sends it in full, and
    // when the process ends first, the next replay sends it as it was held. Empty when this
    // sender cannot keep it; the caller then only sends the row once its details are known.
    virtual QString holdTerminalEvent(TerminalEvent event);
    // The tap came to nothing: its held row goes.
    virtual void dropHeldTerminalEvent(QString clientEventId);
    // clientEventId: as for TerminalEvent; the queued sender fills it when empty.
    virtual QCoro::Task<WriteResult> submitTripReport(TripReport report, QString clientEventId);
    virtual QCoro::Task<WriteResult> submitShiftReport(ShiftReport report, QString clientEventId);
    virtual QCoro::Task<bool> submitCmrDocument(CmrDocument document);
    // The company's journal rows, newest first, with the report column keys added.
    virtual QCoro::Task<ReadResult<QList<QJsonObject>>> fetchTerminalEvents(QString companyId);
    // The company's journal rows of one day, as fetchTerminalEvents gives them but every one of
    // them however many there are (read page by page), and possibly some of the day before;
    // the read fails when any page does.
    virtual QCoro::Task<ReadResult<QList<QJsonObject>>> fetchDayTerminalEvents(QString companyId,
                                                                               QDate day);
    virtual QCoro::Task<ReadResult<QStringList>>
    fetchDriverVisitedTerminalNames(QString companyId, QString driverPhone, int limit);
    virtual QCoro::Task<ReadResult<QStringList>> fetchSavedTerminalNames();

    virtual QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status);
    virtual QCoro::Task<ReadResult<QList<LiveDriverStatus>>>
    fetchLiveStatuses(LiveStatusQuery query);

protected:
    using BackendArea::BackendArea;
    virtual ~EventLogBackend() = default;
};
