/*
 * Holds one editable chat configuration in memory and moves it between the device's preferences
 * and the company profile. load() and save() set their flag at once and launch a coroutine that
 * clears it when the backend has answered. The edits in between only replace m_config and emit
 * changed(); nothing is stored until save().
 */
#include "chat_settings_controller.h"

#include "core/models/common/input_normalizer.h"
#include "core/platform/preference_store.h"

using namespace Qt::StringLiterals;

ChatSettingsController::ChatSettingsController(QString companyId, Services services,
                                               QObject *parent)
    : QObject(parent)
    , m_companyId(std::move(companyId))
    , m_preferences(services.preferences)
    , m_store(services.accounts, m_companyId)
{
}

QString ChatSettingsController::localKey(const QString &companyId)
{
    return u"chat_config_v1_"_s + companyId;
}

void ChatSettingsController::load()
{
    m_loading = true;
    Q_EMIT changed();
    launch(read());
}

LaunchedTask ChatSettingsController::read()
{
    auto loading = m_store.load();
    const bool loaded = co_await loading;
    // The device's copy is parsed first and stays in place when the profile cannot be loaded or
    // its chat configuration is blank.
    m_config = ChatConfig::fromJsonString(m_preferences.string(localKey(m_companyId)));
    const QString stored = m_store.profile().chatConfigJson;
    if (loaded && !stored.trimmed().isEmpty())
        m_config = ChatConfig::fromJsonString(stored);
    m_loading = false;
    Q_EMIT changed();
}

void ChatSettingsController::setGroupEnabled(bool enabled)
{
    m_config = m_config.copyWith({.groupEnabled = enabled});
    Q_EMIT changed();
}

bool ChatSettingsController::addPlanner(const QString &typed)
{
    const QString phone = InputNormalizer::cleanPhone(typed);
    // Compared in its cleaned form, so the same number typed with other separators is not listed
    // twice.
    if (phone.isEmpty() || m_config.plannerPhones.contains(phone))
        return false;
    m_config = m_config.copyWith({.plannerPhones = m_config.plannerPhones + QStringList{phone}});
    Q_EMIT changed();
    return true;
}

void ChatSettingsController::removePlanner(const QString &phone)
{
    QStringList phones = m_config.plannerPhones;
    phones.removeAll(phone);
    m_config = m_config.copyWith({.plannerPhones = phones});
    Q_EMIT changed();
}

void ChatSettingsController::save(const QString &threadLabel)
{
    // A save asked for while one is running is dropped, without a saved() of its own.
    if (m_saving)
        return;
    m_saving = true;
    m_config = m_config.copyWith({.threadLabel = threadLabel.trimmed()});
    Q_EMIT changed();
    launch(write(m_config));
}

LaunchedTask ChatSettingsController::write(ChatConfig config)
{
    const QString json = config.toJsonString();
    // Written before the backend is asked, so the device keeps this configuration whatever the
    // outcome.
    m_preferences.setValue(localKey(m_companyId), json);
    // Changes only the chat configuration of the profile it is handed; the other fields go back as
    // they came.
    auto saving = m_store.save([json](CompanyProfile profile) {
        profile.chatConfigJson = json;
        return profile;
    });
    const CompanySettingsStore::SaveOutcome outcome = co_await saving;
    // Cleared before the signals, so a slot sees saving() as false and may save again.
    m_saving = false;
    Q_EMIT changed();
    Q_EMIT saved(outcome);
}
