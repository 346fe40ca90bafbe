#pragma once

#include "carrier_details.h"
#include "core/company_settings/company_settings_store.h"
#include "core/platform/launched_task.h"

#include <QObject>

// The carrier form of one company: read once when made, saved over the profile as read right
// before the save, so that the report rules, contacts, messenger and chat settings stored since
// stay as they are. A save after a failed read writes nothing; the form says the read failed
// and reads again when asked.
class CompanyProfileController final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        AccountsBackend &accounts;
    };

    CompanyProfileController(const QString &companyId, Services services,
                             QObject *parent = nullptr);

    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool isSaving() const { return m_saving; }
    // The last read failed: the form holds what it held before.
    [[nodiscard]] bool readFailed() const { return m_readFailed; }
    void reload();
    // What the form starts with: the stored data, or nothing when none could be read.
    [[nodiscard]] const CarrierDetails &loaded() const { return m_loaded; }

    // False, and nothing sent, without a legal name.
    bool save(const CarrierDetails &typed);

Q_SIGNALS:
    void changed();
    void saved(CompanySettingsStore::SaveOutcome outcome);

private:
    LaunchedTask read();
    LaunchedTask write(CarrierDetails details);

    CompanySettingsStore m_store;
    CarrierDetails m_loaded;
    bool m_loading = true;
    bool m_saving = false;
    bool m_readFailed = false;
};
