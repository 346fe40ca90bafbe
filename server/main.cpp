// trabbet-server: the local stand-in of the hosted database service.
//   trabbet-server [serve] --jwt-secret-file F --anon-key-file F --storage-dir D --db-name N ...
//                          [--workers N] [--db-connections N] [--db-connections-per-user N]
//                          [--max-connections N]
//                          [--max-connections-per-address N] [--idle-timeout-ms MS]
//                          [--crowded-idle-timeout-ms MS] [--head-timeout-ms MS]
//                          [--body-timeout-ms MS] [--max-unfinished-request-bytes B]
//                          [--storage-company-quota-bytes B] [--storage-user-quota-bytes B]
//                          [--anonymous-body-bytes B] [--anonymous-writes-burst N]
//                          [--anonymous-write-every-ms MS]
//                          [--public-read] [--purge-every SECONDS] [--purge-retention-hours HOURS]
//                          [--test-clock]
//   trabbet-server token --jwt-secret-file F --role R [--claims JSON] [--expires-in SECONDS]
// Secrets are read from files, never from the command line, where other users could see them.
// --test-clock is for test runs only: the server's clock then moves forward when the process
// that started it says so on its standard input (ClockControl).

#include "anonymous_writes.h"
#include "clock_control.h"
#include "database_pool.h"
#include "http_capacity.h"
#include "http_server.h"
#include "http_worker.h"
#include "listening_announcement.h"
#include "photo_storage.h"
#include "rest_service.h"
#include "server_clock.h"
#include "server_logging.h"

#include <qcoro/qcorotask.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Shorter secrets make the HMAC signature guessable.
constexpr qsizetype minimumSecretBytes = 32;
// Descriptors kept free of client connections: the database connections, storage files, the
// refusals of connections over the limit, the log.
constexpr int reservedDescriptors = 128;
// Event loops beyond this many gain nothing on the request mix of the service.
constexpr int maxDefaultWorkers = 8;

// The command line's options as objects used both to register an option and to look its value up,
// so that each name is spelled once. Defaults are strings because QCommandLineParser hands values
// back as text; numbers are converted where they are used. A new option must also join the list in
// main(), or the parser turns it away as unknown.
struct Options
{
    QCommandLineOption listen{u"listen"_s, u"Address to listen on."_s, u"address"_s,
                              u"127.0.0.1"_s};
    // With 0, the port the system chose appears in the line announceListening() prints.
    QCommandLineOption port{u"port"_s, u"Port to listen on; 0 picks a free one."_s, u"port"_s,
                            u"0"_s};
    QCommandLineOption dbHost{u"db-host"_s, u"PostgreSQL host."_s, u"host"_s, u"127.0.0.1"_s};
    QCommandLineOption dbPort{u"db-port"_s, u"PostgreSQL port."_s, u"port"_s, u"5432"_s};
    QCommandLineOption dbName{u"db-name"_s, u"Database name."_s, u"name"_s, u"trabbet"_s};
    QCommandLineOption dbUser{u"db-user"_s, u"Database user (password from PGPASSWORD)."_s,
                              u"user"_s, u"postgres"_s};
    // Neither this option nor the one for the anonymous key has a default: leaving it out gives an
    // empty path, which readSecretFile() refuses.
    QCommandLineOption secretFile{u"jwt-secret-file"_s, u"File holding the token secret."_s,
                                  u"path"_s};
    QCommandLineOption anonKeyFile{u"anon-key-file"_s, u"File holding the anonymous key."_s,
                                   u"path"_s};
    QCommandLineOption storageDir{u"storage-dir"_s, u"Folder of the storage bucket."_s, u"path"_s};
    // 10 MiB, or 10485760 bytes. The value also sets the least that --max-unfinished-request-bytes
    // can be lowered to.
    QCommandLineOption maxBody{u"max-body-bytes"_s, u"Largest request body accepted."_s, u"bytes"_s,
                               QString::number(10 * 1024 * 1024)};
    QCommandLineOption maxRows{u"max-rows"_s, u"Most rows one read answers."_s, u"rows"_s,
                               u"1000"_s};
    // Becomes the statement_timeout of each database session. PostgreSQL reads 0 there as no limit
    // at all, but positive() turns a 0 given here into 1 ms.
    QCommandLineOption statementTimeout{
        u"statement-timeout-ms"_s, u"Longest a request's statement may run."_s, u"ms"_s, u"8000"_s};
    QCommandLineOption dbConnections{
        u"db-connections"_s, u"Database connections in all, shared out among the workers."_s,
        u"count"_s, u"10"_s};
    QCommandLineOption dbConnectionsPerUser{
        u"db-connections-per-user"_s,
        u"Database connections one user (or one address without a session) may hold at once."_s,
        u"count"_s, u"3"_s};
    QCommandLineOption workers{
        u"workers"_s,
        u"Event loops serving requests, each on a thread with its database connections "
        "(at most one per database connection); 0 for one per processor core, each with two "
        "connections at least, so that one user cannot take all of a loop's."_s,
        u"count"_s, u"0"_s};
    QCommandLineOption maxInsertRows{u"max-insert-rows"_s, u"Most rows one insert takes."_s,
                                     u"rows"_s, u"1000"_s};
    QCommandLineOption maxConnections{
        u"max-connections"_s,
        u"Client connections served at once (at most what the descriptor limit allows)."_s,
        u"count"_s, u"1000"_s};
    QCommandLineOption maxConnectionsPerAddress{
        u"max-connections-per-address"_s,
        u"Client connections served at once from one address (fewer while the connections "
        "number more than three quarters of --max-connections)."_s,
        u"count"_s, u"32"_s};
    QCommandLineOption idleTimeout{u"idle-timeout-ms"_s,
                                   u"Longest a client connection may stay silent."_s, u"ms"_s,
                                   u"30000"_s};
    QCommandLineOption crowdedIdleTimeout{
        u"crowded-idle-timeout-ms"_s,
        u"Longest a client connection may stay silent while the connections number more than "
        "three quarters of --max-connections."_s,
        u"ms"_s, u"5000"_s};
    QCommandLineOption headTimeout{
        u"head-timeout-ms"_s, u"Longest a request's head may take to arrive from its first byte."_s,
        u"ms"_s, u"10000"_s};
    QCommandLineOption bodyTimeout{u"body-timeout-ms"_s,
                                   u"Longest a request's body may take to arrive after its head."_s,
                                   u"ms"_s, u"60000"_s};
    QCommandLineOption maxUnfinishedRequestBytes{
        u"max-unfinished-request-bytes"_s,
        u"Bytes that requests not yet answered may hold together (at least one largest "
        "request)."_s,
        u"bytes"_s, QString::number(256 * 1024 * 1024)};
    // The defaults of the quotas and of the anonymous write limits come from default-constructed
    // Limits, so the help text shows the same numbers as the classes themselves use.
    QCommandLineOption storageCompanyQuota{
        u"storage-company-quota-bytes"_s,
        u"Bytes the stored objects of one company may hold together."_s, u"bytes"_s,
        QString::number(StorageQuota::Limits().perCompany)};
    QCommandLineOption storageUserQuota{
        u"storage-user-quota-bytes"_s,
        u"Bytes the stored objects one user uploaded may hold together."_s, u"bytes"_s,
        QString::number(StorageQuota::Limits().perUser)};
    QCommandLineOption anonymousBody{u"anonymous-body-bytes"_s,
                                     u"Largest body of a write without a session."_s, u"bytes"_s,
                                     QString::number(AnonymousWrites::Limits().maxBodyBytes)};
    QCommandLineOption anonymousBurst{
        u"anonymous-writes-burst"_s,
        u"Table writes without a session that one address may make at once."_s, u"count"_s,
        QString::number(AnonymousWrites::Limits().burst)};
    QCommandLineOption anonymousEvery{
        u"anonymous-write-every-ms"_s,
        u"Time after which an address may make one more table write without a session."_s, u"ms"_s,
        QString::number(AnonymousWrites::Limits().refillEvery.count())};
    QCommandLineOption publicRead{
        u"public-read"_s,
        u"Serve the storage bucket's objects without a key through their public address."_s};
    QCommandLineOption corsOrigins{
        u"cors-origins"_s,
        u"Web origins besides this machine's that may call from a browser, separated by commas."_s,
        u"origins"_s};
    // 20 hours, shown as 72000 seconds. A negative value counts as 0 in serve().
    QCommandLineOption purgeEvery{u"purge-every"_s,
                                  u"Seconds between the server's own purges; 0 for none."_s,
                                  u"seconds"_s, QString::number(20 * 3600)};
    QCommandLineOption purgeRetention{u"purge-retention-hours"_s,
                                      u"Age in hours of the operational rows a purge deletes."_s,
                                      u"hours"_s, u"48"_s};
    QCommandLineOption testClock{
        u"test-clock"_s,
        u"For test runs only: \"advance SECONDS\" lines on standard input move the server's "
        "clock forward, each answered on standard output."_s};
    // This option and the two below it are read by the token command only; both commands share one
    // parser, so serve accepts them without using them.
    QCommandLineOption role{u"role"_s, u"token: the role claim."_s, u"role"_s};
    QCommandLineOption claims{u"claims"_s, u"token: further claims as a JSON object."_s, u"json"_s,
                              u"{}"_s};
    QCommandLineOption expiresIn{u"expires-in"_s, u"token: seconds until it expires."_s,
                                 u"seconds"_s, u"3600"_s};
};

// Writes to standard error, which leaves standard output to the token or the listening line, and
// returns the exit status, so that callers can write return fail(...).
int fail(const QString &message)
{
    QTextStream(stderr) << "trabbet-server: " << message << Qt::endl;
    return 1;
}

// The file's bytes without white space at either end, so that a newline left by an editor does not
// become part of the secret. The reason is written to why only when the file cannot be opened. An
// empty file is no failure here: it gives an empty array, and judging the length is left to the
// caller.
std::optional<QByteArray> readSecretFile(const QString &path, QString *why)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        *why = u"cannot read %1"_s.arg(path.isEmpty() ? u"(no file given)"_s : path);
        return std::nullopt;
    }
    return file.readAll().trimmed();
}

// Both commands get their signer here, so token cannot mint under a secret that serve would refuse
// for its length. The length counts after trimming: 32 bytes and a newline pass, 31 bytes and a
// newline do not.
std::optional<JwtSigner> signerFrom(const QCommandLineParser &parser, const Options &options,
                                    QString *why)
{
    const auto secret = readSecretFile(parser.value(options.secretFile), why);
    if (!secret)
        return std::nullopt;
    if (secret->size() < minimumSecretBytes) {
        *why = u"the token secret must have at least %1 bytes"_s.arg(minimumSecretBytes);
        return std::nullopt;
    }
    return JwtSigner(*secret);
}

// Prints one signed token on standard output and returns, without touching the database or running
// the event loop. Mistakes in the options are reported before anything is printed, so a script
// that captures the output gets either a whole token or nothing.
int mintToken(const QCommandLineParser &parser, const Options &options)
{
    QString why;
    const auto signer = signerFrom(parser, options, &why);
    if (!signer)
        return fail(why);
    // Any role may be minted, so tests can show that the server refuses unknown ones.
    const QString role = parser.value(options.role);
    if (role.isEmpty())
        return fail(u"--role is required"_s);
    // Text that is not JSON gives a null document, which is no object either, so one test catches
    // both a syntax error and a value such as an array. The default {} passes and adds no claims.
    const QJsonDocument extra = QJsonDocument::fromJson(parser.value(options.claims).toUtf8());
    if (!extra.isObject())
        return fail(u"--claims must be a JSON object"_s);
    bool ok = false;
    // Zero and negative lifetimes are let through, which allows a token that has already run out:
    // -60 gives an exp one minute before iat.
    const qint64 lifetime = parser.value(options.expiresIn).toLongLong(&ok);
    if (!ok)
        return fail(u"--expires-in must be a number of seconds"_s);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QJsonObject claims = extra.object();
    // These go in after the claims from the command line, because insert() replaces a claim of the
    // same name: with a role of "a" in --claims and --role b, the token says b.
    claims.insert(u"iss"_s, u"trabbet-local"_s);
    claims.insert(u"role"_s, role);
    claims.insert(u"iat"_s, now);
    claims.insert(u"exp"_s, now + lifetime);
    std::fputs(signer->sign(claims).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}

// An option's value as a number no smaller than 1. Text that is no number converts to 0 and so
// ends as 1 too: 250 stays 250, while 0, -5 and abc all give 1. Options for which 0 has a meaning
// of its own, such as --workers and --purge-every, must be read without this.
qint64 positive(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    return std::max(1LL, parser.value(option).toLongLong());
}

// The catalogue of the exposed schema, read over a connection of its own that is closed again
// before the workers open theirs.
std::optional<SchemaCatalogue> readCatalogue(const DatabaseSettings &settings, QString *why)
{
    // A pool of one connection that lives only as long as this function.
    DatabasePool database(settings, 1);
    auto opening = database.open();
    // waitFor() runs an event loop of its own until the task is done. app.exec() has not been
    // called yet, so start-up can wait here and go on in plain sequence.
    if (!QCoro::waitFor(std::move(opening))) {
        *why = u"cannot open the database: "_s + database.lastError();
        return std::nullopt;
    }
    // Without a request context no role is set, so the query runs as the database user the
    // connection logged in with.
    auto describing = database.run({std::nullopt, SqlStatement{SchemaCatalogue::query(), {}}});
    const DatabaseResult description = QCoro::waitFor(std::move(describing));
    // The whole description arrives as JSON in the first column of one row. A failed query and a
    // text that fromJson() gives nothing for both end in the branch below.
    auto catalogue = description.succeeded() ? SchemaCatalogue::fromJson(description.row->text(0))
                                             : std::nullopt;
    if (!catalogue)
        *why = u"cannot read the schema: "_s + description.error.message;
    return catalogue;
}

// How many event loops to run: at least one, and never more than there are database connections,
// since each worker gets connections of its own and could not reach the database without one.
// databaseConnections must be 1 or more, which serve() ensures through positive().
int workerCount(const QCommandLineParser &parser, const Options &options, int databaseConnections)
{
    // An explicit count may go as far as one connection per worker: 20 asked for with 10
    // connections gives 10. Zero, a negative number or text that is no number falls through to the
    // count by processor cores.
    const qint64 asked = parser.value(options.workers).toLongLong();
    if (asked > 0)
        return int(std::clamp<qint64>(asked, 1, databaseConnections));
    // With 16 cores and 10 connections this gives min(16, 8) = 8, and the clamp to 10 / 2 brings
    // it down to 5, two connections each. With a single connection 1 / 2 is 0, so the inner max
    // keeps the upper bound from falling below the lower one, which std::clamp does not allow.
    const int count = std::min(QThread::idealThreadCount(), maxDefaultWorkers);
    return std::clamp(count, 1, std::max(1, databaseConnections / 2));
}

// Starts the service in an order that matters: secrets and the storage folder are checked, the
// schema is read, then come the limits and shared objects, then the workers that use them, and the
// port is opened last, so that a client that gets through finds workers behind it. What the
// workers refer to is declared before them and is therefore destroyed after them; keep that order
// when adding something shared.
int serve(QCoreApplication &app, const QCommandLineParser &parser, const Options &options)
{
    // The one clock of the process. The authenticator's start, the services and the HTTP workers
    // are all given it, so --test-clock moves them together.
    ServerClock clock;
    QString why;
    // A chain in which each step runs only if the one before it worked: signer, key file,
    // authenticator. The first to fail leaves its reason in why, so the single check at the end
    // covers all three.
    auto signer = signerFrom(parser, options, &why);
    const auto anonKey
        = signer ? readSecretFile(parser.value(options.anonKeyFile), &why) : std::nullopt;
    const auto authenticator = anonKey
        ? Authenticator::create(std::move(*signer), *anonKey, clock.nowSeconds(), &why)
        : std::nullopt;
    if (!authenticator)
        return fail(why);
    // mkpath() also succeeds when the folder is already there, so a restart on the same folder
    // works.
    const QString storageDir = parser.value(options.storageDir);
    if (storageDir.isEmpty() || !QDir().mkpath(storageDir))
        return fail(u"--storage-dir must name a folder that can be created"_s);

    // No password is carried in the settings: libpq takes it from PGPASSWORD by itself when it
    // connects.
    const DatabaseSettings database{
        parser.value(options.dbHost), parser.value(options.dbPort).toInt(),
        parser.value(options.dbName), parser.value(options.dbUser),
        std::chrono::milliseconds(positive(parser, options.statementTimeout))};
    // All services are built from this one reading. It also shows at start-up, before the port is
    // open, whether the database can be reached with these settings.
    const auto catalogue = readCatalogue(database, &why);
    if (!catalogue)
        return fail(why);

    // The capacity, the workers and the listener are all constructed from these settings, so they
    // must be complete before the first of those is made.
    HttpServerSettings http;
    http.limits.maxBodyBytes = positive(parser, options.maxBody);
    http.idleTimeout = std::chrono::milliseconds(positive(parser, options.idleTimeout));
    http.crowdedIdleTimeout
        = std::chrono::milliseconds(positive(parser, options.crowdedIdleTimeout));
    http.headTimeout = std::chrono::milliseconds(positive(parser, options.headTimeout));
    http.bodyTimeout = std::chrono::milliseconds(positive(parser, options.bodyTimeout));
    http.maxConnections
        = int(std::min<qint64>(positive(parser, options.maxConnections),
                               HttpServer::connectionCapacity(reservedDescriptors)));
    // Capped at the largest int before the cast, so that an oversized value does not wrap to a
    // small or negative limit.
    http.maxConnectionsPerAddress = int(std::min<qint64>(
        positive(parser, options.maxConnectionsPerAddress), std::numeric_limits<int>::max()));
    // One request of the largest size must fit, or it could never be taken in whole: with the
    // default body limit, 1 MiB asked for here is raised to 10 MiB plus the limit of the head.
    http.maxUnfinishedRequestBytes = std::max(positive(parser, options.maxUnfinishedRequestBytes),
                                              http.limits.maxBodyBytes + http.limits.maxHeadBytes);
    http.refusal = &RestServer::refusal;
    QByteArrayList origins;
    // Empty pieces are dropped and blanks around a name removed, so "a, b," gives a and b, and
    // leaving the option out gives an empty list.
    for (const QString &origin : parser.value(options.corsOrigins).split(u',', Qt::SkipEmptyParts))
        origins.append(origin.trimmed().toUtf8());
    const CorsPolicy cors(origins);
    PhotoStorage storage(storageDir,
                         {{positive(parser, options.storageCompanyQuota),
                           positive(parser, options.storageUserQuota)},
                          parser.isSet(options.publicRead)});
    AnonymousWrites anonymousWrites(
        {positive(parser, options.anonymousBody),
         int(std::min<qint64>(positive(parser, options.anonymousBurst),
                              std::numeric_limits<int>::max())),
         std::chrono::milliseconds(positive(parser, options.anonymousEvery))});

    // The database connections are shared out among the workers; the first runs the purges.
    const int databaseConnections
        = int(std::min<qint64>(positive(parser, options.dbConnections), 100));
    // The total above lies between 1 and 100, so count is at least 1 and the division in the loop
    // never divides by zero.
    const int count = workerCount(parser, options, databaseConnections);
    // Text that is no number gives 0, and the max() in the loop lifts a negative value to 0, so
    // either leaves the server without purges of its own.
    const qint64 purgeEvery = parser.value(options.purgeEvery).toLongLong();
    // A share larger than the total could never be used up, so it is cut to the total.
    DatabaseShares databaseShares(
        int(std::min<qint64>(positive(parser, options.dbConnectionsPerUser), databaseConnections)));
    // These exist once for the process rather than once per worker. Otherwise a limit per user or
    // per address would grow with the number of event loops a client's connections are spread
    // over.
    const RestService::Shared shared{storage, anonymousWrites, databaseShares, clock};
    // One object for the listener, every worker and the test clock, since limits such as
    // --max-connections hold for the process as a whole.
    HttpCapacity capacity(http);
    const HttpServices services{capacity, clock};
    std::vector<std::unique_ptr<HttpWorker>> workers;
    // The connections are divided evenly and the remainder goes to the first workers: 10
    // connections over 4 workers give 3, 3, 2 and 2. Since count never exceeds the total, no
    // worker ends up with none. Workers other than the first get a purge interval of 0.
    for (int i = 0; i < count; ++i) {
        const RestService::Settings settings{
            database,
            databaseConnections / count + (i < databaseConnections % count ? 1 : 0),
            {positive(parser, options.maxRows), positive(parser, options.maxInsertRows)},
            std::chrono::seconds(i == 0 ? std::max<qint64>(0, purgeEvery) : 0),
            parser.value(options.purgeRetention).toInt()};
        // The service is created when the worker calls this with an owner, not here in the loop.
        // Everything is captured by copy except shared, which is captured by reference and must
        // outlive the workers.
        const auto makeHandler = [=, &shared](QObject *owner) -> HttpHandler {
            auto *service
                = new RestService(settings, *catalogue, *authenticator, cors, shared, owner);
            // The handler holds a plain pointer, so it must not be called once the service has
            // gone with its owner.
            return [service](HttpRequest request) { return service->handle(std::move(request)); };
        };
        workers.push_back(std::make_unique<HttpWorker>(http, services, makeHandler));
    }
    // These are borrowed pointers into the workers. The server and the clock control that use them
    // are declared later, so they are destroyed before the workers.
    QList<HttpLoop *> servedBy;
    for (const auto &worker : workers)
        servedBy.append(worker->loop());
    HttpServer server(http, capacity, servedBy);
    std::unique_ptr<ClockControl> clockControl;
    // Without the option no ClockControl is made, and the clock is not moved from here.
    if (parser.isSet(options.testClock)) {
        qCWarning(lcServer) << "[Server] --test-clock: the clock moves as standard input says; "
                               "for test runs only";
        clockControl = std::make_unique<ClockControl>(clock, capacity, servedBy);
    }
    const QHostAddress address(parser.value(options.listen));
    // The port actually bound comes back, which with --port 0 is the one the system picked; 0 as
    // the answer means that listening failed.
    const quint16 port = server.listenOn(address, quint16(parser.value(options.port).toUInt()));
    if (port == 0)
        return fail(u"cannot listen on %1 port %2"_s.arg(parser.value(options.listen),
                                                         parser.value(options.port)));
    if (!address.isLoopback())
        qCWarning(lcServer) << "[Server] listening beyond loopback on" << address.toString();
    // Comes after the port is open, so a script that has read the line can connect at once, and it
    // carries the bound port instead of a requested 0.
    announceListening(u"trabbet-server", address, port);
    return app.exec();
}

} // namespace

// Sets the process up, parses the options and hands over to the chosen command, whose result is
// the exit status. The heap and dispatcher settings come first because they have to be in force
// before the objects they concern are made.
int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // Each answer allocates and frees some tens of kilobytes. Left alone, glibc gives the freed
    // top of the heap back after every request and takes it again for the next one: a brk and
    // fresh page faults per request, measurable on the hot path.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    // Large blocks (request bodies, answers of many rows) are mapped of their own and given back
    // as soon as they are freed, so that a burst of large requests leaves no heap behind. A
    // fixed threshold also keeps glibc from raising it after such a block is freed, which would
    // put the next ones on the heap.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
    // Qt's own UNIX event dispatcher makes fewer system calls per request than the GLib one,
    // which shows in the throughput of small writes.
    qputenv("QT_NO_GLIB", "1");
    // Has to come after QT_NO_GLIB is set: Qt chooses the event dispatcher when the application
    // object is created, and a later change would have no effect.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"trabbet-server"_s);
    installThrottledLogging();

    Options options;
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Local stand-in of the hosted database service."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"command"_s, u"serve (default) or token"_s, u"[command]"_s);
    parser.addOptions({options.listen,
                       options.port,
                       options.dbHost,
                       options.dbPort,
                       options.dbName,
                       options.dbUser,
                       options.secretFile,
                       options.anonKeyFile,
                       options.storageDir,
                       options.maxBody,
                       options.maxRows,
                       options.statementTimeout,
                       options.dbConnections,
                       options.dbConnectionsPerUser,
                       options.workers,
                       options.maxInsertRows,
                       options.maxConnections,
                       options.maxConnectionsPerAddress,
                       options.idleTimeout,
                       options.crowdedIdleTimeout,
                       options.headTimeout,
                       options.bodyTimeout,
                       options.maxUnfinishedRequestBytes,
                       options.storageCompanyQuota,
                       options.storageUserQuota,
                       options.anonymousBody,
                       options.anonymousBurst,
                       options.anonymousEvery,
                       options.publicRead,
                       options.corsOrigins,
                       options.purgeEvery,
                       options.purgeRetention,
                       options.testClock,
                       options.role,
                       options.claims,
                       options.expiresIn});
    // process() ends the program by itself for --help, for an unknown option and for an option
    // without its value, so the code below runs only with options the parser knows.
    parser.process(app);

    // Options alone, without a command, start the service. Only the first positional argument is
    // looked at.
    const QString command = parser.positionalArguments().value(0, u"serve"_s);
    if (command == "token"_L1)
        return mintToken(parser, options);
    if (command == "serve"_L1)
        return serve(app, parser, options);
    return fail(u"unknown command "_s + command);
}
