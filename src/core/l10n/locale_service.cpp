/*
 * Decides which language the interface uses and keeps the choice in the preference store. The
 * device's code is resolved once at construction; init() then reads the stored choice, and
 * setLocale() or clearOverride() changes it. All three go through setOverride(), which keeps the
 * base code in step. A failed store write does not undo a change in memory.
 */
#include "locale_service.h"

#include "core/platform/preference_store.h"
#include "l10n_logging.h"
#include "l10n_text.h"
#include "supported_languages.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Russian is never allowed, so a Russian device reads English too.
QString usableDeviceCode(const QString &deviceLanguageCode)
{
    return SupportedLanguages::isAllowed(deviceLanguageCode) ? deviceLanguageCode : u"en"_s;
}

} // namespace

// Each code is computed from the one before it, so the members must stay declared in this order in
// the class.
LocaleService::LocaleService(PreferenceStore &store, const QString &deviceLanguageCode,
                             QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_deviceLanguageCode(deviceLanguageCode.toLower())
    , m_deviceCode(usableDeviceCode(m_deviceLanguageCode))
    , m_baseCode(L10nText::baseLanguage(m_deviceCode))
{
}

QString LocaleService::systemLanguageCode()
{
    const QLocale::Language language = QLocale::system().language();
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return {};
    return QLocale::languageToCode(language).toLower();
}

// Asks about the raw device code, since m_deviceCode has already been replaced by English where
// needed.
bool LocaleService::isDeviceLanguageSupported() const
{
    return SupportedLanguages::isAllowed(m_deviceLanguageCode);
}

bool LocaleService::isDeviceRussian() const
{
    return SupportedLanguages::isRussian(m_deviceLanguageCode);
}

void LocaleService::init()
{
    // The former values are kept so that changed() is emitted only when reading the store made a
    // difference.
    const bool oldFirstRunDone = m_firstRunDone;
    const std::optional<QString> oldOverride = m_overrideCode;
    m_firstRunDone = m_store.boolean(firstRunKey.toString()).value_or(false);
    const std::optional<QString> stored = m_store.string(choiceKey.toString());
    // A stored code that may not be used (a Russian one, say) counts as no choice; it is
    // left in the store.
    setOverride(stored && SupportedLanguages::isAllowed(*stored)
                    ? std::optional<QString>(stored->toLower())
                    : std::nullopt);
    if (m_firstRunDone != oldFirstRunDone || m_overrideCode != oldOverride)
        Q_EMIT changed();
}

bool LocaleService::setLocale(const QString &code)
{
    if (!SupportedLanguages::isAllowed(code))
        return false;
    setOverride(code.toLower());
    // Raised even when the same code is chosen again.
    ++m_revision;
    const bool stored = m_store.setString(choiceKey.toString(), *m_overrideCode);
    Q_EMIT changed();
    return stored;
}

bool LocaleService::clearOverride()
{
    setOverride(std::nullopt);
    ++m_revision;
    const bool removed = m_store.remove(choiceKey.toString());
    Q_EMIT changed();
    return removed;
}

bool LocaleService::needsFirstRunLanguagePick()
{
    // The stored mark replaces the one in memory, and no signal tells of it.
    m_firstRunDone = m_store.boolean(firstRunKey.toString()).value_or(false);
    if (m_firstRunDone)
        return false;
    return isDeviceRussian() || !isDeviceLanguageSupported();
}

void LocaleService::markFirstRunComplete(bool notify)
{
    // Only the first completion is announced; a repeated call writes the mark again but emits
    // nothing.
    const bool wasDone = m_firstRunDone;
    m_firstRunDone = true;
    if (!m_store.setBool(firstRunKey.toString(), true)) {
        qCWarning(lcL10n).noquote()
            << u"[LocaleService] markFirstRunComplete prefs: the mark could not be stored"_s;
    }
    if (notify && !wasDone)
        Q_EMIT changed();
}

void LocaleService::setOverride(std::optional<QString> code)
{
    m_overrideCode = std::move(code);
    // The parameter hides the method of the same name, hence "this->". With no override, code()
    // gives the device's code, so clearing also resets the base.
    m_baseCode = L10nText::baseLanguage(this->code());
}
