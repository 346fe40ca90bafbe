/*
 * Keeps a company's messenger choice in two places: the company profile, reached through the
 * backend, and a device preference keyed by the company id. Loading asks the profile first and
 * turns to the device copy only when that gives no usable channel. Saving goes the other way
 * round, so the device copy holds the choice even when the profile cannot be saved.
 */
#include "messenger_config_service.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/input_normalizer.h"
#include "core/platform/preference_store.h"
#include "services/backend/accounts_backend.h"

using namespace Qt::StringLiterals;

MessengerConfigService::MessengerConfigService(AccountsBackend &backend,
                                               PreferenceStore &preferences)
    : m_backend(backend)
    , m_preferences(preferences)
{
}

QString MessengerConfigService::localKey(const QString &companyId)
{
    return u"messenger_default_v1_"_s + InputNormalizer::cleanCompanyId(companyId).toLower();
}

Guarded<MessengerChannel> MessengerConfigService::loadForCompany(QString companyId)
{
    auto reading = m_backend.fetchCompanyProfile(InputNormalizer::cleanCompanyId(companyId));
    const ReadResult<std::optional<CompanyProfile>> profile = co_await reading;
    if (profile.ok() && profile->has_value()) {
        const auto stored = MessengerChannelMeta::fromId((*profile)->preferredMessenger);
        if (stored)
            co_return *stored;
    }
    // A failed read, an absent profile and an unknown channel id in the profile all end here.
    const auto local = MessengerChannelMeta::fromId(m_preferences.string(localKey(companyId)));
    co_return local.value_or(MessengerChannel::signal);
}

Guarded<CompanySettingsStore::SaveOutcome>
MessengerConfigService::saveForCompany(QString companyId, MessengerChannel channel)
{
    const QString channelId = enumName(channel);
    m_preferences.setValue(localKey(companyId), channelId);
    CompanySettingsStore store(m_backend, companyId);
    // The lambda refers to channelId by reference; it stays valid because the coroutine frame
    // keeps channelId and store alive until the awaited save ends.
    auto saving = store.save([&channelId](CompanyProfile profile) {
        profile.preferredMessenger = channelId;
        return profile;
    });
    co_return co_await saving;
}
