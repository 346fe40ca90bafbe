#pragma once

#include "preference_store.h"

#include <QSqlDatabase>

// The preference store in one SQLite file, shared safely by several processes:
// WAL journal, a busy time-out, and update() inside a write-locked transaction.
class SqlitePreferenceStore final : public PreferenceStore
{
public:
    // Opens (or creates) the store at filePath. A file that cannot be read as a store is
    // moved aside and an empty store starts in its place; openProblem() then says so.
    explicit SqlitePreferenceStore(const QString &filePath);
    ~SqlitePreferenceStore() override;

    SqlitePreferenceStore(const SqlitePreferenceStore &) = delete;
    SqlitePreferenceStore &operator=(const SqlitePreferenceStore &) = delete;

    // The store file in the application data folder.
    [[nodiscard]] static QString defaultFilePath();

    [[nodiscard]] bool isOpen() const;
    // Empty unless the file had to be moved aside or could not be opened at all.
    [[nodiscard]] QString openProblem() const { return m_openProblem; }

    [[nodiscard]] std::optional<Value> value(const QString &key) const override;
    bool setValue(const QString &key, const Value &value) override;
    bool remove(const QString &key) override;
    [[nodiscard]] QStringList keys(const QString &prefix = {}) const override;
    bool update(const QString &key, const Updater &fn) override;

private:
    bool open();
    bool prepareSchema();
    [[nodiscard]] std::optional<Value> readValue(const QString &key) const;
    bool writeValue(const QString &key, const std::optional<Value> &value);

    QString m_filePath;
    QString m_connectionName;
    QString m_openProblem;
};
