// The local backend of scripts/backend through a database crash and restarts: with the data
// folder's durable settings every insert that was acknowledged survives a kill -9 of
// PostgreSQL; while the database is down the server answers 503 with a code and Retry-After,
// and once it is back the same running server answers again; a stop and start keeps the
// address. Runs its own cluster in a throwaway data folder, since it kills it.

#include "local_backend.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

constexpr int inFlight = 8;

struct ProcessResult
{
    int exitCode = -1;
    QString output;
};

ProcessResult run(const QString &program, const QStringList &arguments,
                  const QProcessEnvironment &environment, int timeoutMs = 120000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
}

// The values of "NAME=value" lines.
QString assignment(const QString &output, const QString &name)
{
    for (const QString &line : output.split(u'\n')) {
        if (line.startsWith(name + u'='))
            return line.mid(name.size() + 1);
    }
    return {};
}

// The processes whose parent is the given one.
QList<pid_t> childrenOf(pid_t parent)
{
    QList<pid_t> children;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, so read after its ")".
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toInt() == parent)
            children.append(pid_t(entry.toInt()));
    }
    return children;
}

// Whether the process is still running; one that ended but is not reaped yet counts as ended.
bool isRunning(pid_t pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

} // namespace

class TestServerRecovery : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    QString m_script;
    QString m_rootUrl;
    QString m_anonKey;
    QString m_serviceToken;
    // The processes of the database that killDatabase() killed.
    QList<pid_t> m_killed;

    [[nodiscard]] QString backendDir() const { return m_folder.filePath(u"backend"_s); }
    [[nodiscard]] QString clusterDir() const { return backendDir() + u"/postgres"_s; }

    [[nodiscard]] QString fileText(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed()
                                              : QString();
    }

    // One value that psql answers in the backend's database.
    [[nodiscard]] QString psql(const QString &sql) const
    {
        QProcessEnvironment environment = m_environment;
        environment.insert(u"PGHOST"_s, u"127.0.0.1"_s);
        environment.insert(u"PGPORT"_s, fileText(clusterDir() + u"/port"_s));
        environment.insert(u"PGUSER"_s, fileText(clusterDir() + u"/user"_s));
        return run(u"psql"_s, {u"-X"_s, u"-tA"_s, u"-d"_s, u"trabbet"_s, u"-c"_s, sql}, environment)
            .output;
    }

    bool startBackend()
    {
        const ProcessResult started = run(m_script, {u"start"_s}, m_environment);
        m_rootUrl = assignment(started.output, u"TRABBET_SUPABASE_URL"_s);
        m_anonKey = assignment(started.output, u"TRABBET_SUPABASE_ANON_KEY"_s);
        return started.exitCode == 0 && !m_rootUrl.isEmpty();
    }

    [[nodiscard]] BackendReply read() const
    {
        BackendClient client(QUrl(m_rootUrl), m_anonKey);
        client.setBearer(m_serviceToken);
        return client.get(u"/rest/v1/logs?select=id&limit=1"_s);
    }

    // Kills the postmaster and every process of it at once, as a crash would.
    bool killDatabase()
    {
        const QString dataDir = psql(u"SHOW data_directory"_s);
        const pid_t postmaster
            = pid_t(fileText(dataDir + u"/postmaster.pid"_s).section(u'\n', 0, 0).toInt());
        if (postmaster <= 0)
            return false;
        m_killed = childrenOf(postmaster) << postmaster;
        if (::kill(postmaster, SIGKILL) != 0)
            return false;
        for (const pid_t process : std::as_const(m_killed))
            ::kill(process, SIGKILL);
        return true;
    }

    // Starts the cluster again once the killed processes have ended; it may still refuse while
    // the system frees what they held, so it is asked until it starts.
    bool restartDatabase()
    {
        const auto killedProcessesEnded
            = [this] { return std::none_of(m_killed.cbegin(), m_killed.cend(), isRunning); };
        const auto started = [this] {
            return run(m_environment.value(u"TRABBET_SOURCE_DIR"_s) + u"/scripts/pg-cluster"_s,
                       {u"start"_s, clusterDir()}, m_environment)
                       .exitCode
                == 0;
        };
        return QTest::qWaitFor(killedProcessesEnded, 30000) && QTest::qWaitFor(started, 30000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_script = m_environment.value(u"TRABBET_SOURCE_DIR"_s) + u"/scripts/backend"_s;
        QVERIFY2(QFile::exists(m_script), qPrintable(m_script));
        QVERIFY(m_environment.contains(u"TRABBET_SERVER_BIN"_s));
        // The folder's own settings, as scripts/run keeps them: durable.
        m_environment.insert(u"TRABBET_BACKEND_DIR"_s, backendDir());
        m_environment.remove(u"TRABBET_BACKEND_FAST"_s);
        QVERIFY(startBackend());
        m_serviceToken = run(m_environment.value(u"TRABBET_SERVER_BIN"_s),
                             {u"token"_s, u"--jwt-secret-file"_s, backendDir() + u"/jwt_secret"_s,
                              u"--role"_s, u"service_role"_s},
                             m_environment)
                             .output;
        QVERIFY(!m_serviceToken.isEmpty());
        QCOMPARE(read().status, 200);
    }

    void cleanupTestCase() { run(m_script, {u"remove"_s}, m_environment); }

    void databaseWritesDurably()
    {
        for (const QString &setting : {u"fsync"_s, u"synchronous_commit"_s, u"full_page_writes"_s})
            QCOMPARE(psql(u"SHOW "_s + setting), u"on"_s);
    }

    void acknowledgedInsertsSurviveAKillAndTheServerRecovers()
    {
        const QString serverPid = fileText(backendDir() + u"/server.pid"_s);
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(m_rootUrl + u"/rest/v1/logs"_s));
        request.setRawHeader("apikey", m_anonKey.toUtf8());
        request.setRawHeader("Authorization", "Bearer " + m_serviceToken.toUtf8());
        request.setRawHeader("Prefer", "return=minimal");
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));

        QStringList acknowledged;
        int sent = 0;
        int unavailable = 0;
        int inFlightNow = 0;
        bool sending = true;
        bool outageAnswered = true;
        std::function<void()> sendOne = [&] {
            const QString id = u"crash-%1"_s.arg(++sent);
            const QJsonObject row{{u"client_event_id"_s, id},
                                  {u"company_id"_s, u"crash"_s},
                                  {u"event_type"_s, u"GATE_IN"_s}};
            QNetworkReply *reply
                = network.post(request, QJsonDocument(row).toJson(QJsonDocument::Compact));
            ++inFlightNow;
            QObject::connect(reply, &QNetworkReply::finished, &network, [&, reply, id] {
                --inFlightNow;
                const int status
                    = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (status / 100 == 2)
                    acknowledged.append(id);
                if (status == 503) {
                    ++unavailable;
                    const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
                    outageAnswered = outageAnswered
                        && body.value(u"code"_s).toString().startsWith(u"PGRST"_s)
                        && reply->rawHeader("Retry-After").toInt() >= 1;
                }
                reply->deleteLater();
                if (sending)
                    sendOne();
            });
        };
        for (int i = 0; i < inFlight; ++i)
            sendOne();
        QVERIFY(QTest::qWaitFor([&] { return acknowledged.size() >= 200; }, 20000));
        QVERIFY(killDatabase());
        QVERIFY(QTest::qWaitFor([&] { return unavailable >= 20; }, 10000));
        sending = false;
        QVERIFY(QTest::qWaitFor([&] { return inFlightNow == 0; }, 20000));
        QVERIFY(outageAnswered);

        QVERIFY(restartDatabase());
        // The same server, never restarted, answers again once it has reconnected.
        QVERIFY(QTest::qWaitFor([this] { return read().status == 200; }, 15000));
        QCOMPARE(fileText(backendDir() + u"/server.pid"_s), serverPid);

        const QStringList stored = psql(u"SELECT string_agg(client_event_id, ',') FROM public.logs "
                                        "WHERE company_id = 'crash'"_s)
                                       .split(u',');
        QStringList lost;
        for (const QString &id : std::as_const(acknowledged)) {
            if (!stored.contains(id))
                lost.append(id);
        }
        qInfo("%lld inserts acknowledged before and during the kill, %d answered 503",
              qint64(acknowledged.size()), unavailable);
        QVERIFY2(lost.isEmpty(), qPrintable(u"lost: "_s + lost.join(u' ')));
    }

    void addressStaysAcrossStopAndStart()
    {
        const QString before = m_rootUrl;
        QCOMPARE(run(m_script, {u"stop"_s}, m_environment).exitCode, 0);
        QVERIFY(startBackend());
        QCOMPARE(m_rootUrl, before);
        QCOMPARE(read().status, 200);
    }
};

QTEST_GUILESS_MAIN(TestServerRecovery)
#include "tst_server_recovery.moc"
