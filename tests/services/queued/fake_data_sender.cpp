/*
 * Plays the backend for code that sends writes, and keeps a log of what reached it. The five
 * operations that return a WriteResult turn their typed arguments into JSON and await answer(),
 * the one place where delay, scripted exception and scripted result are applied. The other
 * operations log a single value and reply at once with a constant or generated value, so neither
 * the delay nor the result queue affects them. Both groups append to m_calls, which therefore
 * holds the order in which the operations ran across the two.
 */
#include "fake_data_sender.h"

#include "core/models/common/enum_names.h"
#include "core/platform/clock.h"
#include "services/queued/queued_data_sender.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

// The operation and arguments are taken by value, so the coroutine frame owns them while the delay
// has it suspended.
QCoro::Task<WriteResult> FakeDataSender::answer(QString operation, QJsonObject arguments)
{
    // Logged before the delay and the throw, so calls() also shows a write that is still waiting
    // or that ends in an exception.
    m_calls.append({operation, arguments});
    // Without a clock a delay that was set has no effect, and a zero delay never suspends here.
    if (m_delayClock && m_delay.count() > 0)
        co_await m_delayClock->sleep(m_delay);
    // The exchange clears the flag as it reads it, so one write fails per throwNext(). The throw
    // comes before the queue is touched: with one result queued, the first write throws and the
    // second still gets that result.
    if (std::exchange(m_throwNext, false))
        throw std::runtime_error("the backend sender failed");
    WriteResult result{true, 201};
    // Results are used first in, first out, and the queue is read after the delay, so one added
    // while a write waits can still answer it. With two queued and three writes, the third gets
    // the default above.
    if (!m_results.empty()) {
        result = m_results.front();
        m_results.pop_front();
    }
    co_return result;
}

QCoro::Task<WriteResult> FakeDataSender::logTerminalEvent(TerminalEvent event)
{
    // An event without a kind is logged with an empty eventKind, so the key is present either way.
    // The time keeps its milliseconds, so two events within one second stay distinguishable.
    const QJsonObject arguments{{u"driverId"_s, event.driverId},
                                {u"eventType"_s, event.eventType},
                                {u"eventKind"_s, event.kind ? enumName(*event.kind) : QString()},
                                {u"terminalName"_s, event.terminalName},
                                {u"addressGps"_s, event.addressGps},
                                {u"coordinates"_s, event.coordinates},
                                {u"clientEventId"_s, event.clientEventId},
                                {u"eventTime"_s, event.eventTime.toString(Qt::ISODateWithMs)}};
    const QString operation = u"logTerminalEvent"_s;
    const QJsonObject &recorded = arguments;
    const WriteResult result = co_await answer(operation, recorded);
    co_return result;
}

QCoro::Task<WriteResult> FakeDataSender::submitTripReport(TripReport report, QString clientEventId)
{
    QJsonObject arguments = report.toJson();
    // The id travels beside the report, so it is added to the JSON here; insert() would replace a
    // value already under that key.
    arguments.insert(u"clientEventId"_s, clientEventId);
    const QString operation = u"submitTripReport"_s;
    const QJsonObject &recorded = arguments;
    const WriteResult result = co_await answer(operation, recorded);
    co_return result;
}

QCoro::Task<WriteResult> FakeDataSender::submitShiftReport(ShiftReport report,
                                                           QString clientEventId)
{
    QJsonObject arguments = report.toJson();
    arguments.insert(u"clientEventId"_s, clientEventId);
    const QString operation = u"submitShiftReport"_s;
    const QJsonObject &recorded = arguments;
    const WriteResult result = co_await answer(operation, recorded);
    co_return result;
}

QCoro::Task<WriteResult> FakeDataSender::pushLiveStatus(LiveDriverStatus status)
{
    const QString operation = u"pushLiveStatus"_s;
    const QJsonObject recorded = status.toSheetRow();
    const WriteResult result = co_await answer(operation, recorded);
    co_return result;
}

QCoro::Task<WriteResult> FakeDataSender::createNewTerminal(NewTerminalPoint point)
{
    const QString operation = u"createNewTerminal"_s;
    // Built by the queued sender's own function, so the logged arguments follow its payload format
    // without a second list of keys here.
    const QJsonObject arguments = QueuedDataSender::newTerminalPayload(point);
    const WriteResult result = co_await answer(operation, arguments);
    co_return result;
}

QCoro::Task<ReadResult<QStringList>>
FakeDataSender::fetchDriverVisitedTerminalNames(QString, QString, int limit)
{
    m_calls.append({u"fetchDriverVisitedTerminalNames"_s, {{u"limit"_s, limit}}});
    QStringList names;
    // A limit of 3 gives Place 0, Place 1 and Place 2; zero or a negative limit gives an empty
    // list.
    for (int i = 0; i < limit; ++i)
        names.append(u"Place %1"_s.arg(i));
    co_return names;
}

void FakeDataSender::recordFixed(const QString &operation, const QJsonValue &value)
{
    m_calls.append({operation, {{u"fixed"_s, value}}});
}

QCoro::Task<bool> FakeDataSender::upsertLocationFirm(QString, QString, QString, QString,
                                                     QString firmId)
{
    recordFixed(u"upsertLocationFirm"_s, firmId);
    co_return true;
}

QCoro::Task<QString> FakeDataSender::reportTrafficJam(TrafficJamReport, std::chrono::minutes ttl)
{
    // The value logged is a count of minutes: a caller passing two hours is logged as 120.
    recordFixed(u"reportTrafficJam"_s, qint64(ttl.count()));
    co_return u"1"_s;
}

QCoro::Task<ReadResult<QList<ChatMessage>>> FakeDataSender::fetchChatMessages(QString, int limit)
{
    recordFixed(u"fetchChatMessages"_s, limit);
    co_return QList<ChatMessage>();
}

QCoro::Task<bool> FakeDataSender::submitLanguageRequest(LanguageRequest request)
{
    recordFixed(u"submitLanguageRequest"_s, request.driverPhone);
    co_return true;
}

QCoro::Task<ReadResult<QList<CmrCloudRecord>>> FakeDataSender::fetchCmrCloudDocuments(QString,
                                                                                      int limit)
{
    recordFixed(u"fetchCmrCloudDocuments"_s, limit);
    co_return QList<CmrCloudRecord>();
}

QCoro::Task<ReadResult<QList<MaintenanceReport>>> FakeDataSender::fetchMaintenanceReports(QString,
                                                                                          int limit)
{
    recordFixed(u"fetchMaintenanceReports"_s, limit);
    co_return QList<MaintenanceReport>();
}

QCoro::Task<> FakeDataSender::logAuditEvent(AuditEvent event)
{
    recordFixed(u"logAuditEvent"_s, event.targetTable);
    co_return;
}

QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
FakeDataSender::fetchBoardJournal(QString, QString, QString, int limit)
{
    recordFixed(u"fetchBoardJournal"_s, limit);
    co_return QList<BoardJournalEntry>();
}

QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
FakeDataSender::fetchCompanyBoardJournal(QString, int limit)
{
    recordFixed(u"fetchCompanyBoardJournal"_s, limit);
    co_return QList<BoardJournalEntry>();
}
