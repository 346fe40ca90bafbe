#pragma once

#include "sheet_row.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

// The sheets of one spreadsheet in an SQLite file: a catalogue of sheet names and a table per
// sheet holding each row's JSON in the order the rows were appended. A sheet's table is named
// after its number in the catalogue, never after its name, so no name reaches SQL text.
// Every change runs in one transaction: it is kept whole or not at all.
class SheetStore
{
public:
    explicit SheetStore(QString databaseFile);
    ~SheetStore();
    SheetStore(const SheetStore &) = delete;
    SheetStore &operator=(const SheetStore &) = delete;

    bool open(QString *error);

    // The sheet's rows as a JSON list, in sheet order; an empty list for a sheet that does not
    // exist. None when the database fails.
    [[nodiscard]] std::optional<QByteArray> rowsJson(const QString &sheet) const;
    // Appends the rows, making the sheet when it is new; false when the database fails.
    bool append(const QString &sheet, const QList<SheetRow> &rows);
    // Gives every row whose column holds the value the cells of the changes; the number of
    // rows changed, none when the database fails.
    [[nodiscard]] std::optional<qsizetype> update(const QString &sheet, const QString &column,
                                                  const QString &value, const SheetRow &changes);

private:
    [[nodiscard]] QSqlDatabase database() const;
    // Sets *table to the name of the sheet's table, none for a sheet not made yet; false when
    // the database fails.
    bool findTable(const QString &sheet, std::optional<QString> *table) const;
    [[nodiscard]] std::optional<QString> createSheet(const QString &sheet);
    // Runs the change in a transaction, committed when it succeeds and rolled back otherwise.
    template<typename Change> bool inTransaction(Change change);
    bool fail(const QString &what, const QSqlQuery &query) const;

    QString m_file;
    QString m_connectionName;
};
