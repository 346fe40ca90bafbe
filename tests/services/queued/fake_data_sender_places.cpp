/*
 * Answers the operations on places, planned stops and traffic jams with constants that do not
 * depend on the arguments. createNewTerminal() is the exception: it goes through answer(), so it
 * is logged and follows the delay, exception and results a test has set. The constant replies
 * await nothing and touch no member, so calling them in any order leaves the log and the queued
 * results as they were.
 */
#include "fake_data_sender.h"

#include "services/queued/queued_data_sender.h"

using namespace Qt::StringLiterals;

QCoro::Task<QList<GateDefinition>> FakeDataSender::fetchGates()
{
    co_return {};
}

QCoro::Task<WriteResult> FakeDataSender::createNewTerminal(NewTerminalPoint point)
{
    const QString operation = u"createNewTerminal"_s;
    const QJsonObject arguments = QueuedDataSender::newTerminalPayload(point);
    const WriteResult result = co_await answer(operation, arguments);
    co_return result;
}

QCoro::Task<bool> FakeDataSender::softDeleteTerminalPin(PinDeletion)
{
    co_return false;
}

QCoro::Task<bool> FakeDataSender::recordPointConfirmation(PointConfirmation)
{
    co_return false;
}

QCoro::Task<bool> FakeDataSender::recordTerminalSample(TerminalSample)
{
    co_return false;
}

QCoro::Task<QList<LocationBoundary>> FakeDataSender::fetchLocationBoundaries()
{
    co_return {};
}

QCoro::Task<bool> FakeDataSender::upsertLocationFirm(QString, QString, QString, QString, QString)
{
    co_return false;
}

QCoro::Task<QList<LocationFirm>> FakeDataSender::fetchLocationFirms(QString)
{
    co_return {};
}

// The one lookup here with a non-empty reply: every location, even an unknown id, has the type
// code terminal.
QCoro::Task<QString> FakeDataSender::fetchLocationTypeCode(QString)
{
    co_return u"terminal"_s;
}

QCoro::Task<bool> FakeDataSender::upsertLocationProfile(QString, QString, QString)
{
    co_return false;
}

QCoro::Task<QList<PlannedStop>> FakeDataSender::fetchPlannedStops(QString, QString)
{
    co_return {};
}

QCoro::Task<QList<PlannedStop>> FakeDataSender::fetchCompanyPlannedStops(QString, QString)
{
    co_return {};
}

QCoro::Task<bool> FakeDataSender::addPlannedStop(NewPlannedStop)
{
    co_return false;
}

QCoro::Task<bool> FakeDataSender::updatePlannedStop(PlannedStopChange)
{
    co_return false;
}

QCoro::Task<bool> FakeDataSender::completePlannedStop(QString)
{
    co_return false;
}

// The new order is not kept, and an empty list of ids is answered with false as well.
QCoro::Task<bool> FakeDataSender::reorderPlannedStops(QStringList)
{
    co_return false;
}

QCoro::Task<QList<TrafficJamAlert>> FakeDataSender::fetchTrafficJams(QString)
{
    co_return {};
}

// The reply is an empty id, so a caller that tests for emptiness takes the jam as not reported.
QCoro::Task<QString> FakeDataSender::reportTrafficJam(TrafficJamReport, std::chrono::minutes)
{
    co_return QString();
}

QCoro::Task<bool> FakeDataSender::confirmTrafficJam(QString, QString, bool)
{
    co_return false;
}
