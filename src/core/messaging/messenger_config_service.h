#pragma once

#include "core/company_settings/company_settings_store.h"
#include "core/models/company/messenger_channel.h"

#include "core/platform/guarded.h"

#include <QObject>
#include <QString>

class AccountsBackend;
class PreferenceStore;

// A company's preferred outside messenger: kept in the company profile, with a copy on the
// device that stands in when the profile names none.
class MessengerConfigService : public QObject
{
public:
    MessengerConfigService(AccountsBackend &backend, PreferenceStore &preferences);

    // The profile's choice, else the device's copy, else Signal.
    Guarded<MessengerChannel> loadForCompany(QString companyId);
    // The device's copy is written first; the profile keeps every other setting as read.
    Guarded<CompanySettingsStore::SaveOutcome> saveForCompany(QString companyId,
                                                              MessengerChannel channel);

private:
    [[nodiscard]] static QString localKey(const QString &companyId);

    AccountsBackend &m_backend;
    PreferenceStore &m_preferences;
};
