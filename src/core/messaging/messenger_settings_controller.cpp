/*
 * Holds the state of the messenger settings panel and runs its load and save as launched
 * coroutines. It starts out loading, with Signal as the placeholder, and accepts a choice only
 * after load has finished. Each change of state is stored before its signal goes out, so a slot
 * that reads the getters sees the new value.
 */
#include "messenger_settings_controller.h"

#include "core/l10n/s.h"
#include "core/platform/notices.h"

using namespace Qt::StringLiterals;

MessengerSettingsController::MessengerSettingsController(Services services, QString companyId,
                                                         QObject *parent)
    : QObject(parent)
    , m_notices(services.notices)
    , m_config(services.backend, services.preferences)
    , m_companyId(std::move(companyId))
{
}

void MessengerSettingsController::load()
{
    launch(runLoad());
}

LaunchedTask MessengerSettingsController::runLoad()
{
    auto loading = m_config.loadForCompany(m_companyId);
    const MessengerChannel loaded = co_await loading;
    m_selected = loaded;
    m_loading = false;
    Q_EMIT selectedChanged(m_selected);
    Q_EMIT loadingChanged(false);
}

void MessengerSettingsController::choose(MessengerChannel channel)
{
    // A choice made during loading would be overwritten when the load ends, and a second save
    // could overtake the first.
    if (m_saving || m_loading)
        return;
    m_selected = channel;
    Q_EMIT selectedChanged(channel);
    launch(runSave(channel));
}

void MessengerSettingsController::setSaving(bool saving)
{
    m_saving = saving;
    Q_EMIT savingChanged(saving);
}

LaunchedTask MessengerSettingsController::runSave(MessengerChannel channel)
{
    setSaving(true);
    auto saving = m_config.saveForCompany(m_companyId, channel);
    const CompanySettingsStore::SaveOutcome outcome = co_await saving;
    setSaving(false);
    // The selection is not rolled back after a failure: the panel keeps showing the chosen
    // channel, which saveForCompany has already written to the device.
    switch (outcome) {
    case CompanySettingsStore::SaveOutcome::saved:
        m_notices.post(u"✅ Мессенджер: "_s + MessengerChannelMeta::displayName(channel),
                       NoticeTone::success);
        break;
    case CompanySettingsStore::SaveOutcome::notSaved:
        m_notices.post(S::u(u"⚠️ Не збережено"_s), NoticeTone::warning);
        break;
    case CompanySettingsStore::SaveOutcome::notRead:
        m_notices.post(CompanySettingsStore::notReadNotice(), NoticeTone::warning);
        break;
    }
}
