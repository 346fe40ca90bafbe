#pragma once

#include "core/l10n/translation.h"
#include "memory_preference_store.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

// A stored map or backend row written in a test as JSON text.
inline QJsonObject jsonObject(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// While it lives the interface language is the source language, so that labels are checked in
// Ukrainian whatever the language of the machine that runs the tests.
class SourceLanguage
{
public:
    SourceLanguage()
        : m_translation(m_store, QString(), QStringLiteral("uk"))
        , m_installation(m_translation)
    {
    }

private:
    MemoryPreferenceStore m_store;
    Translation m_translation;
    Translation::Installation m_installation;
};
