/*
 * Loads and saves one company's carrier data through its settings store. read and write are
 * coroutines that raise changed around their waits, so that a view can follow the loading and
 * saving flags.
 */
#include "company_profile_controller.h"

CompanyProfileController::CompanyProfileController(const QString &companyId, Services services,
                                                   QObject *parent)
    : QObject(parent)
    , m_store(services.accounts, companyId)
{
    // The loading flag already starts as true, so there is no change to announce here.
    launch(read());
}

void CompanyProfileController::reload()
{
    m_loading = true;
    Q_EMIT changed();
    launch(read());
}

LaunchedTask CompanyProfileController::read()
{
    auto loading = m_store.load();
    const bool loaded = co_await loading;
    // After a failed read the earlier data stays in place, and only the flag tells.
    if (loaded)
        m_loaded = CarrierDetails::of(m_store.profile());
    m_readFailed = !loaded;
    m_loading = false;
    Q_EMIT changed();
}

bool CompanyProfileController::save(const CarrierDetails &typed)
{
    if (typed.legalName.trimmed().isEmpty())
        return false;
    if (!m_saving)
        launch(write(typed.trimmed()));
    return true;
}

LaunchedTask CompanyProfileController::write(CarrierDetails details)
{
    m_saving = true;
    Q_EMIT changed();
    // The details are captured by value, and the edit works on the profile the store hands it.
    const auto edit = [details](const CompanyProfile &stored) { return details.appliedTo(stored); };
    auto saving = m_store.save(edit);
    const CompanySettingsStore::SaveOutcome outcome = co_await saving;
    m_saving = false;
    Q_EMIT changed();
    Q_EMIT saved(outcome);
}
