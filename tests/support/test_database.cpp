/*
 * Creates a throwaway database, runs SQL in it and drops it at the end. Creating and dropping go
 * through short-lived admin connections to the "postgres" database, since PostgreSQL does not drop
 * the database a session is connected to. exec() and scalar() share the connection that
 * connection() opens, while runSqlFile() starts psql, a session of its own that sees no temporary
 * tables or open transaction of theirs.
 */
#include "test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be read gives an empty string, which create() then takes as port 0.
QString readTrimmed(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// The connection is registered under its name even when open() fails, so callers have to check
// isOpen() or the error of their query.
QSqlDatabase openConnection(const QString &connectionName, const QString &host, int port,
                            const QString &user, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, connectionName);
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(user);
    db.setDatabaseName(database);
    db.open();
    return db;
}

} // namespace

std::unique_ptr<TestDatabase> TestDatabase::create(const QString &tag, QString *why)
{
    const QString clusterDir = qEnvironmentVariable("TRABBET_TEST_PG_DIR");
    const int port = readTrimmed(QDir(clusterDir).filePath(u"port"_s)).toInt();
    // The folder is checked by itself because QDir takes an empty path as the working directory,
    // where a file named "port" might lie.
    if (clusterDir.isEmpty() || port == 0) {
        if (why)
            *why = u"no PostgreSQL test cluster (TRABBET_TEST_PG_DIR)"_s;
        return nullptr;
    }

    std::unique_ptr<TestDatabase> database(new TestDatabase);
    database->m_host = u"127.0.0.1"_s;
    database->m_port = port;
    database->m_user = readTrimmed(QDir(clusterDir).filePath(u"user"_s));
    QString safeTag = tag.toLower();
    // Only ASCII letters and digits stay, so "My Test-2" becomes "mytest2" and the quoted name
    // needs no escaping. With 30 characters of tag and a ten-digit process id the name has at most
    // 50 characters, within PostgreSQL's limit of 63 bytes.
    safeTag.removeIf([](QChar c) { return !(c.isLetterOrNumber() && c.unicode() < 128); });
    database->m_name = u"t_%1_%2_%3"_s.arg(safeTag.left(30))
                           .arg(QCoreApplication::applicationPid())
                           .arg(QRandomGenerator::global()->bounded(1000000));
    database->m_connectionName = u"testdb-"_s + database->m_name;

    const QString adminName = database->m_connectionName + u"-admin"_s;
    bool created = false;
    QString error;
    {
        // The block ends the connection object and its query before removeDatabase(), which
        // otherwise warns that the connection is still in use.
        QSqlDatabase admin
            = openConnection(adminName, database->m_host, port, database->m_user, u"postgres"_s);
        QSqlQuery query(admin);
        created = admin.isOpen() && query.exec(u"CREATE DATABASE \"%1\""_s.arg(database->m_name));
        // When the connection did not open, the reason is in its own error and not in the query's.
        error = admin.isOpen() ? query.lastError().text() : admin.lastError().text();
        admin.close();
    }
    QSqlDatabase::removeDatabase(adminName);
    if (!created) {
        if (why)
            *why = u"cannot create a test database: "_s + error;
        return nullptr;
    }
    return database;
}

TestDatabase::~TestDatabase()
{
    {
        // Passing false keeps Qt from opening the connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    const QString adminName = m_connectionName + u"-drop"_s;
    {
        QSqlDatabase admin = openConnection(adminName, m_host, m_port, m_user, u"postgres"_s);
        // FORCE ends sessions still connected to the database, which would otherwise make the drop
        // fail.
        QSqlQuery(admin).exec(u"DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)"_s.arg(m_name));
        admin.close();
    }
    QSqlDatabase::removeDatabase(adminName);
}

QSqlDatabase TestDatabase::connection() const
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName);
    // Valid means registered, not open; database() has already tried to open it again if it was
    // closed.
    if (db.isValid())
        return db;
    return openConnection(m_connectionName, m_host, m_port, m_user, m_name);
}

bool TestDatabase::exec(const QString &sql, QString *error) const
{
    QSqlQuery query(connection());
    if (query.exec(sql))
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

QVariant TestDatabase::scalar(const QString &sql) const
{
    QSqlQuery query(connection());
    return query.exec(sql) && query.next() ? query.value(0) : QVariant();
}

bool TestDatabase::runSqlFile(const QString &path, QString *error) const
{
    QProcess psql;
    // ON_ERROR_STOP makes psql stop at the first failed statement with a nonzero exit code;
    // without it psql would go on and could still report success. -X skips the user's own psql
    // settings.
    psql.start(u"psql"_s,
               {u"-X"_s, u"-q"_s, u"-v"_s, u"ON_ERROR_STOP=1"_s, u"-h"_s, m_host, u"-p"_s,
                QString::number(m_port), u"-U"_s, m_user, u"-d"_s, m_name, u"-f"_s, path});
    // A psql that cannot be started or takes over two minutes counts as failed too; one still
    // running is killed when the QProcess goes.
    const bool ok = psql.waitForFinished(120000) && psql.exitStatus() == QProcess::NormalExit
        && psql.exitCode() == 0;
    if (!ok && error)
        *error = QString::fromUtf8(psql.readAllStandardError());
    return ok;
}
