/*
 * Holds the default journal and live-status operations, together with the rule that tells a
 * lasting refusal of a write from one worth retrying. Most operations go through forwardOrNeutral
 * to the same operation of the delegate, or get a value-initialised answer without one. Holding
 * and dropping a journal row are the exceptions: they end here even when a delegate exists.
 */
#include "event_log_backend.h"

using namespace Qt::StringLiterals;

// True for statuses such as 400 or 422, where sending the same write again would not help.
// Credentials (401, 403), a timeout (408) and rate limiting (429) can change with time, so they
// give false, as does anything outside 400 to 499, for example 503.
bool WriteResult::refusedForGood() const
{
    // 404 names a table or procedure the backend lacks: a deployment not yet done, not a
    // fault of the write.
    return status >= 400 && status < 500 && status != 401 && status != 403 && status != 404
        && status != 408 && status != 429;
}

QString TerminalEvent::defaultAddressGps()
{
    return u"Platform Crowdsourced Point"_s;
}

// The operations take their arguments by value, as the coroutines that implement them must, and
// the default bodies hand them on as they are.
// NOLINTBEGIN(performance-unnecessary-value-param)
QCoro::Task<WriteResult> EventLogBackend::logTerminalEvent(TerminalEvent event)
{
    return forwardOrNeutral(&EventLogBackend::logTerminalEvent, event);
}

// The empty id tells the caller that nothing was kept. A sender that can hold rows must override
// this and dropHeldTerminalEvent together.
QString EventLogBackend::holdTerminalEvent(TerminalEvent)
{
    return {};
}

void EventLogBackend::dropHeldTerminalEvent(QString) { }

// An empty clientEventId is passed on unchanged; no id is made up here.
QCoro::Task<WriteResult> EventLogBackend::submitTripReport(TripReport report, QString clientEventId)
{
    return forwardOrNeutral(&EventLogBackend::submitTripReport, report, clientEventId);
}

QCoro::Task<WriteResult> EventLogBackend::submitShiftReport(ShiftReport report,
                                                            QString clientEventId)
{
    return forwardOrNeutral(&EventLogBackend::submitShiftReport, report, clientEventId);
}

// A plain bool, so false covers both a failed write and a missing delegate.
QCoro::Task<bool> EventLogBackend::submitCmrDocument(CmrDocument document)
{
    return forwardOrNeutral(&EventLogBackend::submitCmrDocument, document);
}

QCoro::Task<ReadResult<QList<QJsonObject>>> EventLogBackend::fetchTerminalEvents(QString companyId)
{
    return forwardOrNeutral(&EventLogBackend::fetchTerminalEvents, companyId);
}

QCoro::Task<ReadResult<QList<QJsonObject>>>
EventLogBackend::fetchDayTerminalEvents(QString companyId, QDate day)
{
    return forwardOrNeutral(&EventLogBackend::fetchDayTerminalEvents, companyId, day);
}

QCoro::Task<ReadResult<QStringList>>
EventLogBackend::fetchDriverVisitedTerminalNames(QString companyId, QString driverPhone, int limit)
{
    return forwardOrNeutral(&EventLogBackend::fetchDriverVisitedTerminalNames, companyId,
                            driverPhone, limit);
}

QCoro::Task<ReadResult<QStringList>> EventLogBackend::fetchSavedTerminalNames()
{
    return forwardOrNeutral(&EventLogBackend::fetchSavedTerminalNames);
}

QCoro::Task<WriteResult> EventLogBackend::pushLiveStatus(LiveDriverStatus status)
{
    return forwardOrNeutral(&EventLogBackend::pushLiveStatus, status);
}

QCoro::Task<ReadResult<QList<LiveDriverStatus>>>
EventLogBackend::fetchLiveStatuses(LiveStatusQuery query)
{
    return forwardOrNeutral(&EventLogBackend::fetchLiveStatuses, query);
}
// NOLINTEND(performance-unnecessary-value-param)
