#pragma once

#include "preference_store.h"

#include <QSqlDatabase>

// The preference store in one SQLite file, shared safely by several processes:
// WAL journal, a busy time-out, updates inside a write-locked transaction, and locks as lock
// files beside the store.
class SqlitePreferenceStore final : public PreferenceStore
{
public:
    // Opens (or creates) the store at filePath. A file that cannot be read as a store is
    // moved aside and an empty store starts in its place; openProblem() then says so.
    explicit SqlitePreferenceStore(const QString &filePath);
    ~SqlitePreferenceStore() override;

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
    bool updateKeys(const QStringList &keys, const MultiUpdater &fn) override;
    // A lock file beside the store file, "<store file>.<name>.lock".
    [[nodiscard]] std::unique_ptr<Lock> tryLock(const QString &name) override;

private:
    // A read that failed (query error, undecodable value) is not an absent key.
    struct Read
    {
        bool ok = false;
        std::optional<Value> value;
    };

    bool open();
    bool prepareSchema();
    [[nodiscard]] Read readValue(const QString &key) const;
    [[nodiscard]] QString lockFilePath(const QString &name) const;
    bool writeValue(const QString &key, const std::optional<Value> &value);

    QString m_filePath;
    QString m_connectionName;
    QString m_openProblem;
};
