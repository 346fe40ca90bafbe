/*
 * Stores each row as one JSON text in SQLite and leaves its meaning to SheetRow. open() must
 * succeed before anything else, as the other methods fetch the connection by its name. Reads and
 * changes first ask findTable() for the sheet's table; append() makes a missing one, while
 * rowsJson() and update() treat it as empty. Errors are logged where they occur and travel up as
 * false or none, which makes inTransaction() roll back.
 */
#include "sheet_store.h"

#include "sheets_logging.h"

#include <QSqlError>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

QString tableName(qint64 sheetNumber)
{
    return u"sheet_"_s + QString::number(sheetNumber);
}

} // namespace

// The object's address makes the connection name unique among living stores, since Qt keeps
// connections in one registry for the whole process.
SheetStore::SheetStore(QString databaseFile)
    : m_file(std::move(databaseFile))
    , m_connectionName(u"sheets-"_s + QString::number(quintptr(this), 16))
{
}

SheetStore::~SheetStore()
{
    // The temporary handle is gone at the end of this statement; removeDatabase() wants no handle
    // left in use.
    database().close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool SheetStore::open(QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    db.setDatabaseName(m_file);
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    // A write-ahead log commits without waiting for the disk twice; a commit still survives
    // the server being killed.
    const QStringList statements{
        u"PRAGMA journal_mode = WAL"_s,
        u"PRAGMA synchronous = NORMAL"_s,
        u"CREATE TABLE IF NOT EXISTS sheets (number INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)"_s,
    };
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

// The false keeps Qt from opening the connection on its own, so a store that was never opened
// fails in its queries.
QSqlDatabase SheetStore::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

// Always false, so that a caller can log and give up in one return statement.
bool SheetStore::fail(const QString &what, const QSqlQuery &query) const
{
    qCWarning(lcSheets).noquote() << "[Sheets]" << what << "failed:" << query.lastError().text();
    return false;
}

// Two answers are kept apart: the return value says whether the database worked, *table whether
// the sheet exists.
bool SheetStore::findTable(const QString &sheet, std::optional<QString> *table) const
{
    QSqlQuery query(database());
    query.prepare(u"SELECT number FROM sheets WHERE name = ?"_s);
    query.addBindValue(sheet);
    if (!query.exec())
        return fail(u"finding a sheet"_s, query);
    *table = query.next() ? std::optional(tableName(query.value(0).toLongLong())) : std::nullopt;
    return true;
}

// Must run inside a transaction, as in append(): if the second statement fails, the rollback also
// removes the catalogue entry, which would otherwise name a table that does not exist.
std::optional<QString> SheetStore::createSheet(const QString &sheet)
{
    QSqlQuery query(database());
    query.prepare(u"INSERT INTO sheets (name) VALUES (?)"_s);
    query.addBindValue(sheet);
    if (!query.exec()) {
        fail(u"making a sheet"_s, query);
        return std::nullopt;
    }
    // SQLite assigns the number, and it has to be read before the query object runs its next
    // statement. Sheet number 3 gets the table sheet_3.
    const QString table = tableName(query.lastInsertId().toLongLong());
    if (!query.exec(u"CREATE TABLE %1 (row_number INTEGER PRIMARY KEY, cells TEXT NOT NULL)"_s.arg(
            table))) {
        fail(u"making a sheet's table"_s, query);
        return std::nullopt;
    }
    return table;
}

template<typename Change> bool SheetStore::inTransaction(Change change)
{
    QSqlDatabase db = database();
    if (!db.transaction()) {
        qCWarning(lcSheets).noquote() << "[Sheets] cannot begin:" << db.lastError().text();
        return false;
    }
    // A change that returns false is never committed, and a failed commit is rolled back as well.
    // SQLite does not nest such transactions, so a change must not call append() or update().
    if (change() && db.commit())
        return true;
    db.rollback();
    return false;
}

std::optional<QByteArray> SheetStore::rowsJson(const QString &sheet) const
{
    std::optional<QString> table;
    if (!findTable(sheet, &table))
        return std::nullopt;
    QByteArray list = "[";
    if (table) {
        QSqlQuery query(database());
        query.setForwardOnly(true);
        if (!query.exec(u"SELECT cells FROM %1 ORDER BY row_number"_s.arg(*table))) {
            fail(u"reading a sheet"_s, query);
            return std::nullopt;
        }
        while (query.next()) {
            if (list.size() > 1)
                list += ',';
            // The cells are JSON objects already, so they are joined as text without being parsed.
            // A sheet with no rows gives [].
            list += query.value(0).toString().toUtf8();
        }
    }
    return list + ']';
}

bool SheetStore::append(const QString &sheet, const QList<SheetRow> &rows)
{
    return inTransaction([&] {
        std::optional<QString> table;
        // The lookup is part of the transaction, so finding the sheet, making it and filling it
        // stand or fall together. An empty list of rows still makes the sheet.
        if (!findTable(sheet, &table))
            return false;
        if (!table)
            table = createSheet(sheet);
        if (!table)
            return false;
        QSqlQuery insert(database());
        // Prepared only after the table exists, as SQLite checks table names when it prepares.
        // Each run then binds from the first placeholder again.
        insert.prepare(u"INSERT INTO %1 (cells) VALUES (?)"_s.arg(*table));
        for (const SheetRow &row : rows) {
            insert.addBindValue(QString::fromUtf8(row.toJson()));
            if (!insert.exec())
                return fail(u"appending a row"_s, insert);
        }
        return true;
    });
}

std::optional<qsizetype> SheetStore::update(const QString &sheet, const QString &column,
                                            const QString &value, const SheetRow &changes)
{
    qsizetype changed = 0;
    const bool done = inTransaction([&] {
        std::optional<QString> table;
        if (!findTable(sheet, &table))
            return false;
        // No such sheet is not a failure: the caller gets 0 rows changed.
        if (!table)
            return true;
        QSqlQuery select(database());
        select.setForwardOnly(true);
        if (!select.exec(u"SELECT row_number, cells FROM %1"_s.arg(*table)))
            return fail(u"reading a sheet"_s, select);
        // Matches are gathered first: SQLite leaves undefined what a running SELECT sees of
        // rows changed under it.
        QList<std::pair<qint64, SheetRow>> matches;
        while (select.next()) {
            auto row = SheetRow::fromJson(select.value(1).toString().toUtf8());
            // A row whose text is not a JSON object is passed over and stays as it is.
            if (row && row->holds(column, value))
                matches.append({select.value(0).toLongLong(), *row});
        }
        QSqlQuery write(database());
        write.prepare(u"UPDATE %1 SET cells = ? WHERE row_number = ?"_s.arg(*table));
        for (auto &[rowNumber, row] : matches) {
            // The changes may overwrite the very column that was searched, which cannot affect the
            // matches already gathered.
            row.assign(changes);
            write.addBindValue(QString::fromUtf8(row.toJson()));
            write.addBindValue(rowNumber);
            if (!write.exec())
                return fail(u"updating a row"_s, write);
        }
        changed = matches.size();
        return true;
    });
    // The count alone is not enough: it is already set when the commit fails, and then the result
    // must be none.
    return done ? std::optional(changed) : std::nullopt;
}
