#pragma once

#include "core/platform/launched_task.h"
#include "messenger_config_service.h"

#include <QObject>
#include <QString>

class Notices;

// The company's preferred messenger as the messenger settings panel shows and saves it: a tap
// selects the channel at once and stores it.
class MessengerSettingsController : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        AccountsBackend &backend;
        PreferenceStore &preferences;
        Notices &notices;
    };

    MessengerSettingsController(Services services, QString companyId, QObject *parent = nullptr);

    [[nodiscard]] MessengerChannel selected() const { return m_selected; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool isSaving() const { return m_saving; }

    void load();
    // Nothing while a save runs or before the choice is loaded.
    void choose(MessengerChannel channel);

Q_SIGNALS:
    void loadingChanged(bool loading);
    void savingChanged(bool saving);
    void selectedChanged(MessengerChannel channel);

private:
    LaunchedTask runLoad();
    LaunchedTask runSave(MessengerChannel channel);
    void setSaving(bool saving);

    Notices &m_notices;
    MessengerConfigService m_config;
    QString m_companyId;
    MessengerChannel m_selected = MessengerChannel::signal;
    bool m_loading = true;
    bool m_saving = false;
};
