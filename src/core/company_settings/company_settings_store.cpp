/*
 * Loads, edits and saves one company's profile, with m_loaded as the shared state: it holds a
 * value only after a successful read. Saving reads again first, so an edit works on the stored
 * profile and not on an older copy.
 */
#include "company_settings_store.h"

#include "company_settings_logging.h"
#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"
#include "services/backend/accounts_backend.h"

using namespace Qt::StringLiterals;

CompanySettingsStore::CompanySettingsStore(AccountsBackend &backend, const QString &companyId)
    : m_backend(backend)
    , m_companyId(InputNormalizer::cleanCompanyId(companyId))
{
}

Guarded<bool> CompanySettingsStore::load()
{
    auto reading = m_backend.fetchCompanyProfile(m_companyId);
    const ReadResult<std::optional<CompanyProfile>> read = co_await reading;
    if (!read.ok()) {
        qCWarning(lcCompanySettings).noquote()
            << u"[Report] company profile not read (%1): saving is blocked"_s.arg(read.detail());
        // Dropping the earlier profile makes isLoaded() false, and profile() then returns the
        // default one.
        m_loaded.reset();
        co_return false;
    }
    // A successful read can still hold no profile; the default then counts as loaded, so a first
    // save is possible.
    m_loaded = read->value_or(defaultProfile());
    m_loaded->companyId = m_companyId;
    co_return true;
}

CompanyProfile CompanySettingsStore::profile() const
{
    return m_loaded.value_or(defaultProfile());
}

Guarded<CompanySettingsStore::SaveOutcome> CompanySettingsStore::save(Edit edit)
{
    const bool loaded = co_await load();
    if (!loaded)
        co_return SaveOutcome::notRead;
    CompanyProfile edited = edit(*m_loaded);
    // Set again after the edit, so a changed id cannot send the save to another company.
    edited.companyId = m_companyId;
    auto saving = m_backend.saveCompanyProfile(edited);
    const bool saved = co_await saving;
    // m_loaded keeps the profile just read, without the edit.
    if (!saved)
        co_return SaveOutcome::notSaved;
    m_loaded = edited;
    co_return SaveOutcome::saved;
}

QString CompanySettingsStore::notReadNotice()
{
    return S::u(
        u"⚠️ Профіль компанії не прочитано — на сервер нічого не записано. Спробуйте ще раз."_s);
}

CompanyProfile CompanySettingsStore::defaultProfile() const
{
    CompanyProfile profile;
    profile.companyId = m_companyId;
    return profile;
}
