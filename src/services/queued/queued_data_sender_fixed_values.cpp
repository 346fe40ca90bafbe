// The operations whose value the queued sender fixes for every caller.
#include "queued_data_sender.h"

using namespace Qt::StringLiterals;

// The limit parameter has no name because it is ignored: a caller asking for 10 or 500 names gets
// a request for 40. The base class is named in the call on purpose, since an unqualified call
// would pick this override again and never end. The other overrides here follow the same pattern.
QCoro::Task<ReadResult<QStringList>>
QueuedDataSender::fetchDriverVisitedTerminalNames(QString companyId, QString driverPhone, int)
{
    return ForwardingDataSender::fetchDriverVisitedTerminalNames(companyId, driverPhone,
                                                                 visitedNamesLimit);
}

// Goes through the override rather than straight to the base, so the fixed value is applied in one
// place.
QCoro::Task<ReadResult<QStringList>>
QueuedDataSender::fetchDriverVisitedTerminalNames(QString companyId, QString driverPhone)
{
    return fetchDriverVisitedTerminalNames(companyId, driverPhone, visitedNamesLimit);
}

// The firm id a caller passes is dropped, and the delegate gets an empty text in its place.
QCoro::Task<bool> QueuedDataSender::upsertLocationFirm(QString companyId, QString createdByPhone,
                                                       QString firmName, QString locationId,
                                                       QString)
{
    return ForwardingDataSender::upsertLocationFirm(companyId, createdByPhone, firmName, locationId,
                                                    QString());
}

QCoro::Task<bool> QueuedDataSender::upsertLocationFirm(QString companyId, QString createdByPhone,
                                                       QString firmName, QString locationId)
{
    return upsertLocationFirm(companyId, createdByPhone, firmName, locationId, QString());
}

// A caller's lifetime of 120 minutes becomes 30, the value of trafficJamTtl.
QCoro::Task<QString> QueuedDataSender::reportTrafficJam(TrafficJamReport report,
                                                        std::chrono::minutes)
{
    return ForwardingDataSender::reportTrafficJam(report, trafficJamTtl);
}

QCoro::Task<QString> QueuedDataSender::reportTrafficJam(TrafficJamReport report)
{
    return reportTrafficJam(report, trafficJamTtl);
}

// Asks for 80 messages whatever number the caller gave.
QCoro::Task<ReadResult<QList<ChatMessage>>> QueuedDataSender::fetchChatMessages(QString threadId,
                                                                                int)
{
    return ForwardingDataSender::fetchChatMessages(threadId, chatMessagesLimit);
}

QCoro::Task<ReadResult<QList<ChatMessage>>> QueuedDataSender::fetchChatMessages(QString threadId)
{
    return fetchChatMessages(threadId, chatMessagesLimit);
}

QCoro::Task<bool> QueuedDataSender::submitLanguageRequest(LanguageRequest request)
{
    // The request was taken by value, so the phone is cleared in this copy only and the caller's
    // request keeps it.
    request.driverPhone.clear();
    return ForwardingDataSender::submitLanguageRequest(request);
}

QCoro::Task<bool> QueuedDataSender::submitLanguageRequest(QString deviceLocale,
                                                          QString requestedLang, QString note)
{
    // Filled by position, with the third member empty; the override clears the driver's phone in
    // any case.
    return submitLanguageRequest(LanguageRequest{deviceLocale, requestedLang, QString(), note});
}

// The constant is the one place to change the number, 150, for both overloads.
QCoro::Task<ReadResult<QList<CmrCloudRecord>>>
QueuedDataSender::fetchCmrCloudDocuments(QString companyId, int)
{
    return ForwardingDataSender::fetchCmrCloudDocuments(companyId, cmrCloudDocumentsLimit);
}

QCoro::Task<ReadResult<QList<CmrCloudRecord>>>
QueuedDataSender::fetchCmrCloudDocuments(QString companyId)
{
    return fetchCmrCloudDocuments(companyId, cmrCloudDocumentsLimit);
}

// Requests 100 reports; a smaller number from a caller does not shorten the list asked for.
QCoro::Task<ReadResult<QList<MaintenanceReport>>>
QueuedDataSender::fetchMaintenanceReports(QString companyId, int)
{
    return ForwardingDataSender::fetchMaintenanceReports(companyId, maintenanceReportsLimit);
}

QCoro::Task<ReadResult<QList<MaintenanceReport>>>
QueuedDataSender::fetchMaintenanceReports(QString companyId)
{
    return fetchMaintenanceReports(companyId, maintenanceReportsLimit);
}

QCoro::Task<> QueuedDataSender::logAuditEvent(AuditEvent event)
{
    // Overwrites a table the caller may have set, so an event about another table must not be
    // logged through this sender.
    event.targetTable = u"vehicle_maintenance"_s;
    return ForwardingDataSender::logAuditEvent(event);
}

// This limit of 200 applies to the journal of one unit, picked by label and type; the journal of
// the whole company has its own limit.
QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
QueuedDataSender::fetchBoardJournal(QString companyId, QString unitLabel, QString unitType, int)
{
    return ForwardingDataSender::fetchBoardJournal(companyId, unitLabel, unitType,
                                                   boardJournalLimit);
}

QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
QueuedDataSender::fetchBoardJournal(QString companyId, QString unitLabel, QString unitType)
{
    return fetchBoardJournal(companyId, unitLabel, unitType, boardJournalLimit);
}

// Covers the whole company rather than one unit and asks for 300 entries instead of 200.
QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
QueuedDataSender::fetchCompanyBoardJournal(QString companyId, int)
{
    return ForwardingDataSender::fetchCompanyBoardJournal(companyId, companyBoardJournalLimit);
}

QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
QueuedDataSender::fetchCompanyBoardJournal(QString companyId)
{
    return fetchCompanyBoardJournal(companyId, companyBoardJournalLimit);
}
