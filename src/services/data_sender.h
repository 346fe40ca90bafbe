#pragma once

#include "core/models/cmr_document.h"
#include "core/models/live_driver_status.h"
#include "core/models/shift_report.h"
#include "core/models/trip_report.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The outcome of one of the writes that survive being offline: whether the backend stored
// it, and the HTTP status of the last attempt (0 when no answer came), which tells a write
// worth retrying from one the backend refuses for good.
struct WriteResult
{
    bool stored = false;
    int status = 0;

    // A 4xx answer that no retry can change (not 401, 403, 408 or 429: those may pass later).
    [[nodiscard]] bool refusedForGood() const;
    explicit operator bool() const { return stored; }
};

// One row of the event journal.
struct TerminalEvent
{
    QString companyId;
    QString coordinates;
    QString driverId;
    QString eventType;
    QString terminalName;
    QString truckNo;
    QString chassisNo;
    QString containerNo;
    QString cardNumber;
    QString gateId;
    QString locationId;
    QString addressGps = defaultAddressGps();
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

// Every backend read and write of the program. Operations never throw because of the
// backend: network failures, error statuses and time-outs come back as false, nullopt or an
// empty list.
class DataSender
{
public:
    virtual ~DataSender() = default;

    // Event journal.
    virtual QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event) = 0;
    // clientEventId: as for TerminalEvent; the queued sender fills it when empty.
    virtual QCoro::Task<WriteResult> submitTripReport(TripReport report, QString clientEventId) = 0;
    virtual QCoro::Task<WriteResult> submitShiftReport(ShiftReport report,
                                                       QString clientEventId) = 0;
    virtual QCoro::Task<bool> submitCmrDocument(CmrDocument document) = 0;
    // The company's journal rows, newest first, with the report column keys added.
    virtual QCoro::Task<QList<QJsonObject>> fetchTerminalEvents(QString companyId) = 0;
    virtual QCoro::Task<QStringList> fetchDriverVisitedTerminalNames(QString companyId,
                                                                     QString driverPhone,
                                                                     int limit) = 0;
    virtual QCoro::Task<QStringList> fetchSavedTerminalNames() = 0;

    // Live status.
    virtual QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) = 0;
    virtual QCoro::Task<QList<LiveDriverStatus>> fetchLiveStatuses(LiveStatusQuery query) = 0;
};
