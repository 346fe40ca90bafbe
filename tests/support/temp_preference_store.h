#pragma once

#include "core/platform/sqlite_preference_store.h"

#include <QTemporaryDir>

// A real SQLite preference store in a temporary folder that is removed afterwards.
class TempPreferenceStore
{
public:
    TempPreferenceStore()
        : m_store(filePath())
    {
    }

    [[nodiscard]] SqlitePreferenceStore &store() { return m_store; }
    [[nodiscard]] QString filePath() const
    {
        return m_dir.filePath(QStringLiteral("prefs.sqlite"));
    }

private:
    QTemporaryDir m_dir;
    SqlitePreferenceStore m_store;
};
