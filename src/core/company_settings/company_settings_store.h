#pragma once

#include "core/models/company/company_profile.h"

#include "core/platform/guarded.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AccountsBackend;

// The company profile as the settings panels edit it. Each panel changes only its own fields,
// and the backend stores the profile whole, so a save starts from the profile as last read and
// is refused when that read failed: writing the stand-in profile of a failed read would replace
// the company's stored rules, contacts and chat settings with defaults.
class CompanySettingsStore : public QObject
{
public:
    // What a panel changes in the profile it is given; every other field stays as it was read.
    using Edit = std::function<CompanyProfile(CompanyProfile)>;

    enum class SaveOutcome {
        saved,
        // The backend did not store it (or stored it without its chat settings).
        notSaved,
        // The profile could not be read right before the save: nothing was written.
        notRead,
    };

    CompanySettingsStore(AccountsBackend &backend, const QString &companyId);

    // Reads the profile; false when the read failed, which blocks saving until a read succeeds.
    // A company without a stored profile reads as the default one, with an empty legal name.
    Guarded<bool> load();
    [[nodiscard]] bool isLoaded() const { return m_loaded.has_value(); }
    // The profile as last read (or saved); the default one for the company until a read succeeds.
    [[nodiscard]] CompanyProfile profile() const;

    // Reads the profile afresh, applies the edit and writes the result; on success the written
    // profile becomes the loaded one.
    Guarded<SaveOutcome> save(Edit edit);

    // The notice of a save that was refused because the profile could not be read.
    [[nodiscard]] static QString notReadNotice();

private:
    [[nodiscard]] CompanyProfile defaultProfile() const;

    AccountsBackend &m_backend;
    QString m_companyId;
    std::optional<CompanyProfile> m_loaded;
};
