/*
 * Keeps per-phone password flags and the end of the reset cool-down in the preference store, and
 * builds passwords and message texts without touching it. Stored entries are read, written and
 * removed through one key builder, so they meet at the same key. The migration check only reads: a
 * caller that shows the prompt must record the outcome through the mark methods, or the next check
 * gives the same answer.
 */
#include "auth_password_service.h"

#include "core/models/common/input_normalizer.h"
#include "core/platform/clock.h"
#include "core/platform/preference_store.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

const QString changedKey = u"auth_pw_changed_v1_"_s;
const QString laterKey = u"auth_pw_later_v1_"_s;
const QString promptedKey = u"auth_pw_prompted_v1_"_s;
const QString cooldownKey = u"auth_forgot_cooldown_ms_"_s;

QString keyOf(const QString &prefix, const QString &phone)
{
    // Cleaning drops the formatting, so "+31 6 12" and "31612" share one set of flags.
    return prefix + InputNormalizer::cleanPhone(phone);
}

} // namespace

AuthPasswordService::AuthPasswordService(PreferenceStore &preferences, Clock &clock)
    : m_preferences(preferences)
    , m_clock(clock)
{
}

QString AuthPasswordService::generateSecure()
{
    QRandomGenerator *const source = QRandomGenerator::system();
    QString password;
    password.reserve(generatedLength);
    // The alphabet has 32 characters and bounded() excludes its upper limit, so the index runs
    // from 0 to 31.
    for (int i = 0; i < generatedLength; ++i)
        password.append(generatorAlphabet.at(source->bounded(int(generatorAlphabet.size()))));
    return password;
}

bool AuthPasswordService::flag(const QString &prefix, const QString &phone) const
{
    return m_preferences.boolean(keyOf(prefix, phone)).value_or(false);
}

bool AuthPasswordService::hasChangedPassword(const QString &phone) const
{
    return flag(changedKey, phone);
}

bool AuthPasswordService::isLaterDismissed(const QString &phone) const
{
    return flag(laterKey, phone);
}

bool AuthPasswordService::wasPrompted(const QString &phone) const
{
    return flag(promptedKey, phone);
}

void AuthPasswordService::markPasswordChanged(const QString &phone)
{
    m_preferences.setBool(keyOf(changedKey, phone), true);
    m_preferences.remove(keyOf(laterKey, phone));
}

void AuthPasswordService::markLater(const QString &phone)
{
    m_preferences.setBool(keyOf(laterKey, phone), true);
}

void AuthPasswordService::markOneTimeSignIn(const QString &phone)
{
    // The prompted flag stays, so a phone that was prompted before is prompted again only by a
    // forced check.
    m_preferences.remove(keyOf(changedKey, phone));
    m_preferences.remove(keyOf(laterKey, phone));
}

void AuthPasswordService::markPrompted(const QString &phone)
{
    m_preferences.setBool(keyOf(promptedKey, phone), true);
}

bool AuthPasswordService::shouldPromptMigrate(const QString &phone, bool force) const
{
    // Tested before force is looked at, so force overrides the prompted flag but neither a change
    // nor a "later".
    if (hasChangedPassword(phone) || isLaterDismissed(phone))
        return false;
    return force || !wasPrompted(phone);
}

bool AuthPasswordService::resetCooldownActive(const QString &phone) const
{
    const qint64 end = m_preferences.integer(keyOf(cooldownKey, phone)).value_or(0);
    // The end itself is outside the cool-down: started at 1,000,000 ms it ends at 1,180,000, so
    // 1,179,999 is still active and 1,180,000 is not. A phone without a stored end reads as 0 and
    // is not cooling down.
    return m_clock.now().toMSecsSinceEpoch() < end;
}

void AuthPasswordService::startResetCooldown(const QString &phone)
{
    m_preferences.setInt(keyOf(cooldownKey, phone),
                         m_clock.now().toMSecsSinceEpoch() + resetCooldownMs);
}

QString AuthPasswordService::forgotPasswordMessage(const QString &companyId,
                                                   const QString &newPassword, const QString &phone)
{
    // The plus sign is part of the text and the phone is inserted as given, so pass it without a
    // leading plus.
    return u"Trabbet — скидання пароля\nТелефон: +"_s + phone + u"\nOrg: "_s + companyId
        + u"\nНовий пароль: "_s + newPassword
        + u"\nУвійдіть цим кодом у додаток. Не передавайте іншим."_s;
}

QString AuthPasswordService::confirmationMessage(const QString &companyId, const QString &phone)
{
    return u"Trabbet — пароль оновлено\nТелефон: +"_s + phone + u"\nOrg: "_s + companyId
        + u"\nПароль змінено."_s;
}
