/*
 * Keeps preferences as rows of one SQLite table, each value as a one-letter kind and a text form.
 * Single values are read through readValue() and written through writeValue(), which the updates
 * also use inside a transaction. The constructor opens the file and, when that fails, tries to
 * move it aside and start an empty one. Methods that touch the database look up the connection in
 * Qt's registry by m_connectionName. Named locks are separate files beside the store and do not
 * involve the database.
 */
#include "sqlite_preference_store.h"

#include "app_paths.h"
#include "clock.h"
#include "logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// How long a statement waits for another connection's lock before it fails; the calling thread is
// blocked meanwhile, for up to 10 seconds.
constexpr int busyTimeoutMs = 10000;

// Stored kinds; the value column holds the text form of each.
const QString kindString = u"s"_s;
const QString kindBool = u"b"_s;
const QString kindInt = u"i"_s;
const QString kindList = u"l"_s;

struct Encoded
{
    QString kind;
    QString text;
};

// Gives the kind and text that decode() turns back into the same value: true becomes "b" and "1",
// the list a, b becomes "l" and ["a","b"]. The last branch takes the type left over, QStringList,
// so a type added to the variant needs a branch here and a kind of its own.
Encoded encode(const PreferenceStore::Value &value)
{
    return std::visit(
        [](const auto &v) -> Encoded {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>)
                return {kindString, v};
            else if constexpr (std::is_same_v<T, bool>)
                return {kindBool, v ? u"1"_s : u"0"_s};
            else if constexpr (std::is_same_v<T, qint64>)
                return {kindInt, QString::number(v)};
            else
                return {kindList,
                        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(v))
                                              .toJson(QJsonDocument::Compact))};
        },
        value);
}

// The kinds are stored in existing files, so changing a letter would make old rows unreadable. An
// unknown kind or a number that does not parse gives nullopt, which readValue() reports as a
// failed read.
std::optional<PreferenceStore::Value> decode(const QString &kind, const QString &text)
{
    if (kind == kindString)
        return text;
    if (kind == kindBool)
        return text == u"1";
    if (kind == kindInt) {
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        return ok ? std::optional<PreferenceStore::Value>(number) : std::nullopt;
    }
    if (kind == kindList) {
        QStringList list;
        const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
        for (const QJsonValue &item : array)
            list.append(item.toString());
        return list;
    }
    return std::nullopt;
}

// Escapes LIKE wildcards so that a prefix is matched literally.
QString likePrefix(const QString &prefix)
{
    QString escaped = prefix;
    // The backslash goes first; replaced later, it would double the backslashes just put before %
    // and _. For example, draft_ becomes draft\_ and, with the closing wildcard, draft\_%.
    escaped.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
    return escaped + u'%';
}

// A lock file next to the store; the operating system's lock on it goes with the process.
class FileLock final : public PreferenceStore::Lock
{
public:
    explicit FileLock(std::unique_ptr<QLockFile> file)
        : m_file(std::move(file))
    {
    }

private:
    std::unique_ptr<QLockFile> m_file; // unlocks when destroyed
};

} // namespace

// The random connection name gives each store object a connection of its own, even when two of
// them open the same file in one process.
SqlitePreferenceStore::SqlitePreferenceStore(const QString &filePath)
    : m_filePath(filePath)
    , m_connectionName(u"prefs-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    if (open())
        return;
    // The file is there but is not a usable store: keep it for inspection, start empty. The
    // store opens before any clock is handed out, so the system clock names the kept file.
    const QString error = m_openProblem;
    // open() registers the same name again, so the failed connection is dropped first. Its handles
    // were locals of open() and prepareSchema() and are gone by now.
    QSqlDatabase::removeDatabase(m_connectionName);
    const QString aside
        = m_filePath + u".corrupt-"_s + SystemClock().now().toUTC().toString(u"yyyyMMddHHmmss"_s);
    // rename() does not overwrite an existing file; when it fails, no second open is tried and the
    // store stays closed.
    const bool moved = QFile::rename(m_filePath, aside);
    // The -wal and -shm files belong to the database under its old name and must not be paired
    // with the new empty file.
    QFile::remove(m_filePath + u"-wal"_s);
    QFile::remove(m_filePath + u"-shm"_s);
    if (moved && open()) {
        m_openProblem = u"The preference store could not be read (%1); it was moved to %2 and "
                        "an empty store was started."_s.arg(error, aside);
    } else {
        m_openProblem = u"The preference store %1 cannot be opened: %2"_s.arg(m_filePath, error);
    }
    qCWarning(lcPrefs).noquote() << u"[Prefs] "_s + m_openProblem;
}

SqlitePreferenceStore::~SqlitePreferenceStore()
{
    {
        // The inner block destroys this handle before removeDatabase(), which expects no handle of
        // the connection to be in use. The false argument keeps the lookup from opening a closed
        // connection.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString SqlitePreferenceStore::defaultFilePath()
{
    return QDir(AppPaths::dataDir()).filePath(u"preferences.sqlite"_s);
}

bool SqlitePreferenceStore::open()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    db.setDatabaseName(m_filePath);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=%1"_s.arg(busyTimeoutMs));
    if (!db.open()) {
        m_openProblem = db.lastError().text();
        return false;
    }
    return prepareSchema();
}

// Runs at each open, so the statements must be harmless on a store that already has its table. The
// final count reads the table, so that a damaged one is more likely to show here than at a later
// read. In WAL mode, synchronous=NORMAL may lose the latest commits on a power cut but keeps the
// database consistent.
bool SqlitePreferenceStore::prepareSchema()
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery query(db);
    const QStringList statements = {
        u"PRAGMA journal_mode=WAL"_s,
        u"PRAGMA synchronous=NORMAL"_s,
        u"CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
        "kind TEXT NOT NULL, value TEXT NOT NULL) WITHOUT ROWID"_s,
        u"SELECT count(*) FROM prefs"_s,
    };
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            m_openProblem = query.lastError().text();
            // Closed so that isOpen() is false after a failed preparation, although the file
            // itself could be opened.
            db.close();
            return false;
        }
    }
    return true;
}

bool SqlitePreferenceStore::isOpen() const
{
    return QSqlDatabase::database(m_connectionName, false).isOpen();
}

// Tells three cases apart: ok with a value, ok without one (no such row), and not ok (the query or
// the decoding failed). updateKeys() needs the difference, since it must not treat an unreadable
// value as absent.
SqlitePreferenceStore::Read SqlitePreferenceStore::readValue(const QString &key) const
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(u"SELECT kind, value FROM prefs WHERE key = ?"_s);
    query.addBindValue(key);
    if (!query.exec()) {
        qCWarning(lcPrefs).noquote()
            << u"[Prefs] read of %1 failed: %2"_s.arg(key, query.lastError().text());
        return {false, std::nullopt};
    }
    if (!query.next())
        return {true, std::nullopt};
    const QString kind = query.value(0).toString();
    std::optional<Value> value = decode(kind, query.value(1).toString());
    if (!value) {
        // Written by a program that knows more kinds than this one: not absent, unreadable.
        qCWarning(lcPrefs).noquote()
            << u"[Prefs] value of %1 cannot be decoded (kind \"%2\")"_s.arg(key, kind);
        return {false, std::nullopt};
    }
    return {true, std::move(value)};
}

// Without a value the row is deleted, and deleting a key that has no row counts as success. With
// one, the upsert replaces kind and text together, so a key can change its type.
bool SqlitePreferenceStore::writeValue(const QString &key, const std::optional<Value> &value)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!value) {
        query.prepare(u"DELETE FROM prefs WHERE key = ?"_s);
        query.addBindValue(key);
    } else {
        const Encoded encoded = encode(*value);
        query.prepare(
            u"INSERT INTO prefs (key, kind, value) VALUES (?, ?, ?) "
            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"_s);
        query.addBindValue(key);
        query.addBindValue(encoded.kind);
        // A null QString binds as SQL NULL; an empty value is still a value.
        query.addBindValue(encoded.text.isNull() ? u""_s : encoded.text);
    }
    if (query.exec())
        return true;
    qCWarning(lcPrefs).noquote() << u"[Prefs] write failed: "_s + query.lastError().text();
    return false;
}

std::optional<PreferenceStore::Value> SqlitePreferenceStore::value(const QString &key) const
{
    // Drops the ok flag: a failed read looks like an absent key here, and only the log tells them
    // apart.
    return readValue(key).value;
}

bool SqlitePreferenceStore::setValue(const QString &key, const Value &value)
{
    return writeValue(key, value);
}

bool SqlitePreferenceStore::remove(const QString &key)
{
    return writeValue(key, std::nullopt);
}

QStringList SqlitePreferenceStore::keys(const QString &prefix) const
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(u"SELECT key FROM prefs WHERE key LIKE ? ESCAPE '\\' ORDER BY key"_s);
    query.addBindValue(likePrefix(prefix));
    QStringList result;
    // A failed query gives an empty list, the same as no matching keys.
    if (!query.exec())
        return result;
    while (query.next()) {
        // LIKE ignores ASCII case; keys are compared exactly.
        QString key = query.value(0).toString();
        if (key.startsWith(prefix))
            result.append(std::move(key));
    }
    return result;
}

bool SqlitePreferenceStore::update(const QString &key, const Updater &fn)
{
    // updateKeys() puts each key it was asked for into current, so the lookup finds the value just
    // read; a nullopt from fn deletes the row.
    return updateKeys({key}, [&key, &fn](const Values &current) {
        return Values{{key, fn(current.value(key))}};
    });
}

// fn runs while the write lock is held, so it should be quick: other writers wait for it until
// their busy timeout. It must not call update() or updateKeys() on this store, because SQLite
// refuses a BEGIN inside a transaction and the inner call would return false.
bool SqlitePreferenceStore::updateKeys(const QStringList &keys, const MultiUpdater &fn)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery query(db);
    // IMMEDIATE takes the write lock before the reads, so two processes updating one key
    // run one after the other instead of both writing over what they read.
    if (!query.exec(u"BEGIN IMMEDIATE"_s)) {
        qCWarning(lcPrefs).noquote()
            << u"[Prefs] update could not lock: "_s + query.lastError().text();
        return false;
    }
    Values current;
    for (const QString &key : keys) {
        Read read = readValue(key);
        if (!read.ok) {
            // Ends the transaction before fn has run, which also releases the write lock.
            query.exec(u"ROLLBACK"_s);
            return false;
        }
        current.insert(key, std::move(read.value));
    }
    const Values writes = fn(current);
    bool written = true;
    // Stops at the first failed write, since the rollback below undoes the earlier ones. When fn
    // returns nothing to write, the loop is skipped and the empty transaction commits as a
    // success.
    for (auto it = writes.cbegin(); written && it != writes.cend(); ++it)
        written = writeValue(it.key(), it.value());
    if (written && query.exec(u"COMMIT"_s))
        return true;
    // Reached after a failed write or a failed COMMIT; the connection must leave the transaction,
    // or the next BEGIN would fail.
    query.exec(u"ROLLBACK"_s);
    return false;
}

std::unique_ptr<PreferenceStore::Lock> SqlitePreferenceStore::tryLock(const QString &name)
{
    auto file = std::make_unique<QLockFile>(lockFilePath(name));
    // A lock may be held for long: only a holder that is gone makes it stale, never its age.
    file->setStaleLockTime(0);
    // A timeout of 0 means one attempt without waiting.
    if (file->tryLock(0))
        return std::make_unique<FileLock>(std::move(file));
    // LockFailedError is the ordinary case of another holder and is not logged; other errors, such
    // as missing write permission, are.
    if (file->error() != QLockFile::LockFailedError)
        qCWarning(lcPrefs).noquote()
            << u"[Prefs] lock %1 cannot be taken (error %2)"_s.arg(lockFilePath(name))
                   .arg(int(file->error()));
    return nullptr;
}

QString SqlitePreferenceStore::lockFilePath(const QString &name) const
{
    // The name becomes part of a file name, so it must hold only characters allowed there; for
    // preferences.sqlite, a lock named sync gives preferences.sqlite.sync.lock.
    return m_filePath + u'.' + name + u".lock"_s;
}
