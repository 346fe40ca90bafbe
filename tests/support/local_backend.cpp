/*
 * Runs a server process over a throwaway database and talks to it both through
 * QNetworkAccessManager and over bare TCP sockets. Creation prepares the schema, the token secret
 * and the anonymous key; starting launches the process and learns its root address from its
 * output, which sign-ins and requests then depend on. The standard input and output of the process
 * also carry the commands of its test clock, one answer line to each. Waits have time limits, so a
 * silent server shows up as an empty, false or zero result rather than a hanging test.
 */
#include "local_backend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

// Ten years: the anonymous key outlives any test run, as the hosted service's does.
constexpr qint64 anonKeyLifetime = 10LL * 366 * 24 * 3600;
// Limits each wait for more output, not the start as a whole.
constexpr int startTimeoutMs = 15000;
constexpr int clockAnswerTimeoutMs = 10000;

// The permissions are narrowed while the file is still empty, before the secret is written into
// it.
bool writePrivateFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        && file.write(content) == content.size();
}

QByteArray randomSecret()
{
    // 48 bytes are filled as 12 whole 32-bit words and become 64 Base64 characters. A length that
    // is not a multiple of 4 would leave its last bytes uninitialised.
    QByteArray bytes(48, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / sizeof(quint32));
    return bytes.toBase64();
}

// The database signs the tokens of sign-in with the secret the server verifies them with.
bool storeTokenSecret(const TestDatabase &database, const QByteArray &secret, QString *error)
{
    QSqlQuery query(database.connection());
    query.prepare(u"SELECT app_private.set_token_secret(?)"_s);
    query.addBindValue(QString::fromLatin1(secret));
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

// Accounts of a test database are hashed at bcrypt's lowest cost: the tests make hundreds of
// them, and at the production cost each would take a quarter of a second to hash and to check.
bool storeTestPasswordCost(const TestDatabase &database, QString *error)
{
    QSqlQuery query(database.connection());
    if (query.exec(u"INSERT INTO app_private.settings (name, value) VALUES ('password_cost', '4') "
                   "ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value"_s))
        return true;
    *error = query.lastError().text();
    return false;
}

// A status other than 200 and a body without the field both give an empty string, which callers
// take as a refusal.
QString accessToken(const BackendReply &reply)
{
    return reply.status == 200 ? reply.json()[u"access_token"_s].toString() : QString();
}

} // namespace

std::unique_ptr<LocalBackend> LocalBackend::create(const QString &tag, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return nullptr;
    };
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<LocalBackend> backend(new LocalBackend);
    backend->m_serverBinary = qEnvironmentVariable("TRABBET_SERVER_BIN");
    const QString sourceDir = qEnvironmentVariable("TRABBET_SOURCE_DIR");
    if (backend->m_serverBinary.isEmpty() || !QFile::exists(backend->m_serverBinary))
        return refuse(u"no trabbet-server binary (TRABBET_SERVER_BIN)"_s);
    if (!backend->m_folder.isValid())
        return refuse(u"no temporary folder"_s);
    // The reason is passed straight through to TestDatabase::create, hence the plain null return
    // below instead of refuse.
    backend->m_database = TestDatabase::create(tag, why);
    if (!backend->m_database)
        return nullptr;
    QString error;
    if (!backend->m_database->runSqlFile(sourceDir + u"/server/schema.sql"_s, &error))
        return refuse(u"server/schema.sql failed: "_s + error);
    const QByteArray secret = randomSecret();
    if (!writePrivateFile(backend->m_folder.filePath(u"jwt_secret"_s), secret))
        return refuse(u"cannot write the token secret"_s);
    if (!storeTokenSecret(*backend->m_database, secret, &error))
        return refuse(u"cannot store the token secret: "_s + error);
    if (!storeTestPasswordCost(*backend->m_database, &error))
        return refuse(u"cannot store the password cost: "_s + error);
    // Minting runs the server binary as a one-off command that reads the secret file, so it has to
    // follow the writing of that file but needs no started server.
    backend->m_anonKey = backend->mintToken(u"anon"_s, {}, anonKeyLifetime);
    if (backend->m_anonKey.isEmpty()
        || !writePrivateFile(backend->m_folder.filePath(u"anon_key"_s),
                             backend->m_anonKey.toUtf8()))
        return refuse(u"cannot mint the anonymous key"_s);
    return backend;
}

LocalBackend::~LocalBackend()
{
    stop();
}

QString LocalBackend::storageFolder() const
{
    return m_folder.filePath(u"storage"_s);
}

QString LocalBackend::runServerCommand(const QStringList &arguments) const
{
    QProcess process;
    process.start(m_serverBinary, arguments);
    // A command that fails to start, takes over ten seconds or exits with an error gives an empty
    // string. If it is still running then, the QProcess destructor kills it.
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString LocalBackend::mintToken(const QString &role, const QJsonObject &claims,
                                qint64 lifetimeSeconds) const
{
    // The server's clock may be ahead of the system's, so the lead is added to the lifetime. With
    // the clock moved 7200 seconds ahead, a lifetime of 3600 is passed as 10800, which leaves one
    // hour on the server's clock.
    return runServerCommand(
        {u"token"_s, u"--jwt-secret-file"_s, m_folder.filePath(u"jwt_secret"_s), u"--role"_s, role,
         u"--claims"_s, QString::fromUtf8(QJsonDocument(claims).toJson(QJsonDocument::Compact)),
         u"--expires-in"_s, QString::number(lifetimeSeconds + m_clockAhead.count())});
}

QString LocalBackend::signIn(const QString &phone, const QString &companyId,
                             const QString &pin) const
{
    const QJsonObject arguments{
        {u"p_phone"_s, phone}, {u"p_company_id"_s, companyId}, {u"p_credential"_s, pin}};
    // A new client sends the anonymous key as both apikey and bearer, so this request carries no
    // user's token.
    return accessToken(BackendClient(m_root, m_anonKey)
                           .post(u"/rest/v1/rpc/app_verify_login"_s,
                                 QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
}

QString LocalBackend::signInNewUser(const QString &phone, const QString &companyId,
                                    const QString &roles, const QString &linkedGroups) const
{
    const QString pin = QString::fromLatin1(randomSecret().left(12));
    QSqlQuery query(m_database->connection());
    // The update names the PIN itself: the proposed row's password is already hashed.
    query.prepare(u"INSERT INTO public.users (phone, company_id, role, linked_groups, password) "
                  "VALUES (?, ?, ?, ?, ?) ON CONFLICT (phone, company_id) DO UPDATE SET "
                  "role = EXCLUDED.role, linked_groups = EXCLUDED.linked_groups, password = ?"_s);
    // Six values for six placeholders: the PIN is bound once for the insert and once for the
    // update.
    for (const QString &value : {phone, companyId, roles, linkedGroups, pin, pin})
        query.addBindValue(value);
    if (!query.exec())
        return {};
    return signIn(phone, companyId, pin);
}

QString LocalBackend::platformToken(const QString &phone) const
{
    BackendClient client(m_root, m_anonKey);
    // The account's own token is the bearer of the refresh call, which answers with the platform
    // token. After a failed sign-in the bearer is empty and the call goes out without an
    // Authorization header.
    client.setBearer(signInNewUser(phone, u"platform"_s, u"superadmin"_s));
    return accessToken(
        client.post(u"/rest/v1/rpc/app_refresh_token"_s, R"({"p_platform_mode":true})"));
}

bool LocalBackend::start(const QStringList &extraArguments, QString *why)
{
    // A process that is still running is ended first, since m_process holds just one.
    stop();
    m_extraArguments = extraArguments;
    m_process = std::make_unique<QProcess>();
    // Standard error goes to the test's own output, which keeps standard output for the address
    // line and the clock's answers.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the system choose a free port. The extra arguments come last so that they can
    // override the ones before them, as startAgain does with the port.
    m_process->start(m_serverBinary,
                     QStringList{u"serve"_s, u"--port"_s, u"0"_s, u"--db-host"_s,
                                 m_database->host(), u"--db-port"_s,
                                 QString::number(m_database->port()), u"--db-user"_s,
                                 m_database->user(), u"--db-name"_s, m_database->name(),
                                 u"--jwt-secret-file"_s, m_folder.filePath(u"jwt_secret"_s),
                                 u"--anon-key-file"_s, m_folder.filePath(u"anon_key"_s),
                                 u"--storage-dir"_s, storageFolder(), u"--test-clock"_s}
                         + extraArguments);
    // The server's first line names its root address.
    static const QString marker = u"listening on "_s;
    QByteArray output;
    // The line may arrive in pieces, so reading goes on until a newline. The wait also fails when
    // the process exits, which ends the loop early.
    while (!output.contains('\n') && m_process->waitForReadyRead(startTimeoutMs))
        output += m_process->readAllStandardOutput();
    const QString line = QString::fromUtf8(output).section(u'\n', 0, 0);
    if (!line.contains(marker)) {
        if (why)
            *why = u"trabbet-server did not start"_s;
        stop();
        return false;
    }
    m_root = QUrl(line.section(marker, 1).trimmed());
    // A new process starts at the system's time, so a lead gained before a restart is gone and
    // must not be added to new tokens.
    m_clockAhead = std::chrono::seconds(0);
    return true;
}

bool LocalBackend::startAgain(QString *why)
{
    // Both are copied first because start overwrites the members. When start fails it leaves
    // m_root as it was, so another attempt asks for the same port.
    const QUrl root = m_root;
    const QStringList extraArguments = m_extraArguments;
    // The server takes the last of two ports given.
    const bool started
        = start(QStringList{u"--port"_s, QString::number(root.port())} + extraArguments, why);
    // start has stored the list with the port in front; putting the old list back keeps port
    // arguments from piling up with each restart.
    m_extraArguments = extraArguments;
    if (!started)
        return false;
    if (m_root == root)
        return true;
    if (why)
        *why = u"trabbet-server came back at %1, not %2"_s.arg(m_root.toString(), root.toString());
    return false;
}

bool LocalBackend::advanceClock(std::chrono::seconds step)
{
    // The lead grows only after the server confirms, because mintToken relies on it matching the
    // server's clock.
    if (!clockCommand("advance " + QByteArray::number(qint64(step.count()))).startsWith("clock "))
        return false;
    m_clockAhead += step;
    return true;
}

std::optional<qint64> LocalBackend::heldRequestBytes()
{
    const QByteArray answer = clockCommand("held").trimmed();
    bool isNumber = false;
    // "held 128" gives 128, the prefix with its space being 5 characters long. isNumber stays
    // false for any other answer, which tells a real 0 from no answer.
    const qint64 bytes = answer.startsWith("held ") ? answer.sliced(5).toLongLong(&isNumber) : 0;
    return isNumber ? std::optional(bytes) : std::nullopt;
}

QByteArray LocalBackend::clockCommand(const QByteArray &command)
{
    // Without a process the answer is empty, which both callers treat as a failure.
    if (!m_process)
        return {};
    m_process->write(command + '\n');
    m_process->waitForBytesWritten(clockAnswerTimeoutMs);
    // The server answers each command with one line.
    QByteArray answer;
    while (!answer.endsWith('\n') && m_process->waitForReadyRead(clockAnswerTimeoutMs))
        answer += m_process->readAllStandardOutput();
    return answer;
}

void LocalBackend::stop()
{
    if (!m_process)
        return;
    // The server gets five seconds to end by itself before it is killed. m_root and the arguments
    // are kept, since startAgain needs them after a stop.
    m_process->terminate();
    if (!m_process->waitForFinished(5000))
        m_process->kill();
    m_process->waitForFinished(5000);
    m_process.reset();
}

QJsonValue BackendReply::json() const
{
    // A body of true passes neither check below and is parsed as [true], whose first element is
    // the value. An empty body becomes an empty array and gives an undefined value.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    // Scalars (a procedure's true or null) are not documents of their own in QJsonDocument.
    return QJsonDocument::fromJson("[" + body + "]").array().at(0);
}

// Members are initialised in the order of their declaration, so m_apiKey copies the key before
// m_bearer moves it away. Changing that order in the class would make the copy read a moved-from
// string.
BackendClient::BackendClient(QUrl root, QString apiKey)
    : m_manager(std::make_unique<QNetworkAccessManager>())
    , m_root(std::move(root))
    , m_apiKey(apiKey)
    , m_bearer(std::move(apiKey))
{
}

// Defined here because the header only forward-declares the manager, and unique_ptr needs the
// complete type to delete it.
BackendClient::~BackendClient() = default;

BackendReply BackendClient::send(const QByteArray &method, const QString &pathAndQuery,
                                 const QByteArray &body, const Headers &headers) const
{
    QNetworkRequest request(QUrl(m_root.toString() + pathAndQuery));
    // Shorter than the 20-second wait below, so a stalled transfer is aborted by Qt and reported
    // as finished before that wait gives up.
    request.setTransferTimeout(15000);
    if (!m_apiKey.isEmpty())
        request.setRawHeader("apikey", m_apiKey.toUtf8());
    if (!m_bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_bearer.toUtf8());
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    // Set last, so a caller's header replaces one of the same name set above.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // A HEAD sent as a custom verb would wait for the body its length announces.
    QNetworkReply *reply = method == "HEAD" ? m_manager->head(request)
                                            : m_manager->sendCustomRequest(request, method, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // Waiting for a signal that has already been emitted would use up the whole 20 seconds.
    if (!reply->isFinished())
        finished.wait(20000);
    BackendReply result;
    // Without an HTTP answer the attribute is invalid and the status becomes 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A HEAD answer has no body to read.
    if (reply->isOpen())
        result.body = reply->readAll();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        result.headers.insert(name.toLower(), value);
    reply->deleteLater();
    return result;
}

BackendReply BackendClient::get(const QString &pathAndQuery, const Headers &headers) const
{
    return send("GET", pathAndQuery, {}, headers);
}

BackendReply BackendClient::post(const QString &pathAndQuery, const QByteArray &body,
                                 const Headers &headers) const
{
    return send("POST", pathAndQuery, body, headers);
}

QByteArray RawHttpReply::header(const QByteArray &name) const
{
    // The colon is part of the match, so that asking for "content" does not find "content-length".
    // The first matching line wins, and trimming drops the carriage return that splitting at
    // newlines leaves.
    const QByteArray wanted = name.toLower() + ':';
    for (const QByteArray &line : head.split('\n')) {
        if (line.toLower().startsWith(wanted))
            return line.mid(wanted.size()).trimmed();
    }
    return {};
}

RawHttpConnection::RawHttpConnection(const QUrl &root, const QHostAddress &from)
    : m_socket(std::make_unique<QTcpSocket>())
{
    // Binding has to come before connecting, or the system chooses the source address itself.
    if (!from.isNull())
        m_socket->bind(from);
    m_socket->connectToHost(root.host(), quint16(root.port()));
    // A failure is not reported here; callers ask isConnected.
    m_socket->waitForConnected(5000);
}

RawHttpConnection::~RawHttpConnection() = default;

bool RawHttpConnection::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void RawHttpConnection::send(const QByteArray &bytes)
{
    m_socket->write(bytes);
    m_socket->flush();
}

// Bytes gather in m_received across calls, and one complete answer is cut off its front at a time.
// Pipelined answers that arrive together are thus returned by successive calls, and an answer
// still incomplete at the time limit stays buffered.
RawHttpReply RawHttpConnection::readReply(int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        m_received += m_socket->readAll();
        const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            RawHttpReply reply;
            reply.head = m_received.left(headEnd);
            reply.status = reply.head.split(' ').value(1).toInt();
            // A missing Content-Length counts as 0, so such an answer is taken to end with its
            // head.
            const qint64 length = reply.header("content-length").toLongLong();
            // The 4 is the blank line's "\r\n\r\n". A head of 100 bytes with a length of 20 needs
            // 124 bytes; exactly those are removed, and what follows belongs to the next answer.
            if (m_received.size() >= headEnd + 4 + length) {
                reply.body = m_received.mid(headEnd + 4, length);
                m_received.remove(0, headEnd + 4 + length);
                return reply;
            }
        }
        const qint64 left = timeoutMs - elapsed.elapsed();
        if (left < 0)
            return {};
        // Waiting in slices of 1 to 50 ms keeps the time limit in force. A closed connection ends
        // the loop only when no unread bytes remain, so an answer sent just before the close is
        // still read.
        if (!m_socket->waitForReadyRead(int(std::clamp<qint64>(left, 1, 50)))
            && m_socket->state() != QAbstractSocket::ConnectedState
            && m_socket->bytesAvailable() == 0)
            return {};
    }
}

bool RawHttpConnection::waitForSent(int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // The limit can pass between the check and the wait, and a wait of -1 would have no limit,
    // hence at least 1 ms. An empty buffer means the system has taken the bytes, not that the
    // server has read them.
    while (m_socket->bytesToWrite() > 0 && elapsed.elapsed() < timeoutMs)
        m_socket->waitForBytesWritten(int(std::max<qint64>(1, timeoutMs - elapsed.elapsed())));
    return m_socket->bytesToWrite() == 0;
}

bool RawHttpConnection::waitForClose(int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (m_socket->state() == QAbstractSocket::ConnectedState && elapsed.elapsed() < timeoutMs) {
        // What arrives before the close is kept, so readReply can still return it afterwards.
        if (m_socket->waitForReadyRead(50))
            m_received += m_socket->readAll();
    }
    return m_socket->state() != QAbstractSocket::ConnectedState;
}

// Status 0 stands for a failed connection as well as for an answer that did not arrive whole in
// time.
RawHttpReply sendRaw(const QUrl &root, const QByteArray &request)
{
    RawHttpConnection connection(root);
    if (!connection.isConnected())
        return {};
    connection.send(request);
    return connection.readReply();
}
