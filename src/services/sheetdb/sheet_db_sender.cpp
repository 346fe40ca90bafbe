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

QCoro::Task<std::optional<QList<QJsonObject>>> SheetDbSender::readSheet(QString sheet,
                                                                        QString errorPrefix)
{
    const SheetAnswer answer = co_await m_client.read(sheet);
    if (!answer.ok()) {
        qCWarning(lcSheetDb).noquote() << errorPrefix + answer.error;
        co_return std::nullopt;
    }
    co_return answer.rows;
}

QCoro::Task<QList<QJsonObject>> SheetDbSender::_fetchSheetRows(QString sheet)
{
    const QString errorPrefix = u"[SheetDB] _fetchSheetRows(%1): "_s.arg(sheet);
    const std::optional<QList<QJsonObject>> rows = co_await readSheet(sheet, errorPrefix);
    co_return rows.value_or(QList<QJsonObject>());
}

QCoro::Task<WriteResult> SheetDbSender::appendRow(QString sheet, QJsonObject row,
                                                  QString errorPrefix)
{
    const SheetAnswer answer = co_await m_client.append(sheet, row);
    if (!answer.ok())
        qCWarning(lcSheetDb).noquote() << errorPrefix + answer.error;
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
