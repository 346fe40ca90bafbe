#pragma once

#include "core/platform/read_result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;

// What one request to the spreadsheet service came back with.
struct SheetAnswer
{
    // 0 when no HTTP answer arrived (no connection, past the time limit).
    int status = 0;
    QByteArray body{};
    // Why the request did not do what it was sent for: no answer, another status than the
    // one that means success, or a read whose body is not a list of rows. Empty on success.
    QString error{};
    // The rows of a successful read, in sheet order.
    QList<QJsonObject> rows{};

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
    [[nodiscard]] bool answered() const { return status != 0; }
    // Why a read gave no rows, as every backend read tells it (a read succeeds with 200 alone).
    [[nodiscard]] ReadError readError() const;
};

// The three request forms of the hosted spreadsheet service, whose sheets stand for tables and
// whose rows are objects keyed by column header. The endpoint is the service root, "/api/v1/"
// and the service id; the id in the path is the only credential, so the client logs nothing
// and callers name sheets, never addresses, in their log lines. Every request has a hard time
// limit.
class SheetDbClient
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout = std::chrono::seconds(12);

    SheetDbClient(QNetworkAccessManager &network, const QString &serviceRoot,
                  const QString &serviceId, std::chrono::milliseconds timeout = defaultTimeout);

    // GET ?sheet=: the sheet's rows; success is 200 with a JSON list of objects.
    QCoro::Task<SheetAnswer> read(QString sheet);
    // POST ?sheet= {"data": [row]}: success is 201.
    QCoro::Task<SheetAnswer> append(QString sheet, QJsonObject row);
    // PUT /column/value?sheet= {"data": cells}: every row whose column holds the value takes
    // the cells; success is 200, also when no row matched.
    QCoro::Task<SheetAnswer> update(QString sheet, QString column, QString value,
                                    QJsonObject cells);

private:
    // A request form: its verb and the one status that means it did what it was sent for.
    struct Form
    {
        QByteArray verb;
        int successStatus;
    };
    static const Form readForm;
    static const Form appendForm;
    static const Form updateForm;

    QCoro::Task<SheetAnswer> send(Form form, QUrl url, QByteArray body);
    // The endpoint, the path segments (each percent-encoded) and the sheet as query.
    [[nodiscard]] QUrl sheetUrl(const QString &sheet, const QStringList &segments = {}) const;
    [[nodiscard]] QString withoutServiceId(QString text) const;

    QNetworkAccessManager &m_network;
    QString m_serviceId;
    QByteArray m_endpoint; // percent-encoded
    std::chrono::milliseconds m_timeout;
};
