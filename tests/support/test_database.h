#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>

// A fresh database of its own in the throwaway PostgreSQL cluster that CTest starts
// (TRABBET_TEST_PG_DIR), dropped again when this object goes. One per test program, so
// tests that run in parallel never share tables.
class TestDatabase
{
public:
    // Null, with the reason in *why, when no cluster is available.
    static std::unique_ptr<TestDatabase> create(const QString &tag, QString *why = nullptr);
    ~TestDatabase();

    [[nodiscard]] QString host() const { return m_host; }
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QString user() const { return m_user; }
    [[nodiscard]] QString name() const { return m_name; }
    // A Qt SQL connection to this database (opened on first use).
    [[nodiscard]] QSqlDatabase connection() const;
    // Runs the SQL statements of a file (separated as psql would run them) in this database.
    bool runSqlFile(const QString &path, QString *error = nullptr) const;
    // Runs statements on connection(); false, with the database's message, when they fail.
    bool exec(const QString &sql, QString *error = nullptr) const;
    // The first value of the first row the query answers; invalid when it answers none.
    [[nodiscard]] QVariant scalar(const QString &sql) const;

private:
    TestDatabase() = default;

    QString m_host;
    int m_port = 0;
    QString m_user;
    QString m_name;
    QString m_connectionName;
};
