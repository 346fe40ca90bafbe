/*
 * Carries out the request steps that sheet operations build on: read a sheet, append a row, update
 * matching rows. Each awaits the client, logs a failure under the caller's prefix and turns the
 * answer into the outcome type its callers return. The clock is held by reference, so it must
 * outlive the sender.
 */
#include "sheet_db_sender.h"

#include "core/platform/clock.h"
#include "sheet_db_logging.h"

using namespace Qt::StringLiterals;

SheetDbSender::SheetDbSender(QNetworkAccessManager &network, const QString &serviceRoot,
                             const QString &serviceId, Clock &clock,
                             std::chrono::milliseconds requestTimeout)
    : m_client(network, serviceRoot, serviceId, requestTimeout)
    , m_clock(clock)
{
}

QDateTime SheetDbSender::now() const
{
    return m_clock.now();
}

QCoro::Task<ReadResult<QList<QJsonObject>>> SheetDbSender::readSheet(QString sheet,
                                                                     QString errorPrefix)
{
    const SheetAnswer answer = co_await m_client.read(sheet);
    if (!answer.ok()) {
        // noquote keeps QDebug from putting the message in quotation marks.
        qCWarning(lcSheetDb).noquote() << errorPrefix + answer.error;
        co_return answer.readError();
    }
    co_return ReadResult(answer.rows, answer.status);
}

QCoro::Task<WriteResult> SheetDbSender::appendRow(QString sheet, QJsonObject row,
                                                  QString errorPrefix)
{
    const SheetAnswer answer = co_await m_client.append(sheet, row);
    if (!answer.ok())
        qCWarning(lcSheetDb).noquote() << errorPrefix + answer.error;
    // The status goes along with the verdict, so a caller can tell a refusal from no answer at
    // all, which is 0.
    co_return WriteResult{answer.ok(), answer.status};
}

QCoro::Task<bool> SheetDbSender::updateRows(QString sheet, QString column, QString value,
                                            QJsonObject cells, QString errorPrefix)
{
    const SheetAnswer answer = co_await m_client.update(sheet, column, value, cells);
    if (!answer.ok())
        qCWarning(lcSheetDb).noquote() << errorPrefix + answer.error;
    co_return answer.ok();
}
