#pragma once

#include "core/company_settings/company_settings_store.h"
#include "core/models/company/chat_config.h"
#include "core/platform/launched_task.h"

#include <QObject>

class PreferenceStore;

// The company's fleet chat settings as an administrator edits them: the group chat switch, the
// chat's name and the planners who may post. The configuration is kept on the device too
// ("chat_config_v1_" + the company id) and saved into the company profile, only over a profile
// read right before; the backend's copy wins over the device's when both exist.
class ChatSettingsController final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        AccountsBackend &accounts;
        PreferenceStore &preferences;
    };

    ChatSettingsController(QString companyId, Services services, QObject *parent = nullptr);

    [[nodiscard]] static QString localKey(const QString &companyId);

    void load();
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] const ChatConfig &config() const { return m_config; }

    void setGroupEnabled(bool enabled);
    // The typed phone as digits; false, and nothing added, when it has none or is listed.
    bool addPlanner(const QString &typed);
    // Every entry of that phone.
    void removePlanner(const QString &phone);
    // Saves the configuration with the chat's name; saved() tells how it went.
    void save(const QString &threadLabel);

Q_SIGNALS:
    void changed();
    void saved(CompanySettingsStore::SaveOutcome outcome);

private:
    LaunchedTask read();
    LaunchedTask write(ChatConfig config);

    QString m_companyId;
    PreferenceStore &m_preferences;
    CompanySettingsStore m_store;
    ChatConfig m_config;
    bool m_loading = true;
    bool m_saving = false;
};
