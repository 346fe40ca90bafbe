/*
 * Stores the session as six separate preference entries and rebuilds it from them. Saving hands
 * over all the keys in one update and, when that fails, clears them, so that a later load does not
 * pick up an older session. Loading needs a phone and a company id; the other entries fall back to
 * empty or false. The key list is shared by saving and clearing, so a new field must be added
 * there as well as to the written values and to load().
 */
#include "session_storage_service.h"

#include "auth_logging.h"
#include "core/platform/preference_store.h"

using namespace Qt::StringLiterals;

namespace {

// A value of another kind than the key is written with is damage, not a session: it reads as
// absent. Only the key is logged, never the value.
template<typename T>
std::optional<T> readStored(const PreferenceStore &preferences, const QString &key,
                            std::optional<T> (PreferenceStore::*read)(const QString &) const)
{
    std::optional<T> stored = (preferences.*read)(key);
    // The typed read gives nothing both for a missing key and for a value of another kind. The
    // untyped lookup tells them apart, so a key that was never written causes no warning.
    if (!stored && preferences.value(key))
        qCWarning(lcAuth).noquote() << u"[AuthSession] stored value of %1 unreadable"_s.arg(key);
    return stored;
}

} // namespace

SessionStorageService::SessionStorageService(PreferenceStore &preferences)
    : m_preferences(preferences)
{
}

bool SessionStorageService::save(const StoredSession &session)
{
    if (writeAll(session))
        return true;
    qCWarning(lcAuth).noquote() << u"[AuthSession] the session could not be stored; the stored "
                                   "session is cleared"_s;
    // The result of clearing is not passed on: the caller gets false because the save failed,
    // whether or not the old entries could be removed.
    clear();
    return false;
}

bool SessionStorageService::writeAll(const StoredSession &session)
{
    using Value = PreferenceStore::Value;
    // The role key is listed without a value when no active role is set, rather than left out.
    // Roles are joined with commas, so a role text containing a comma would come back as two.
    const PreferenceStore::Values values{
        {phoneKey, Value(session.phone)},
        {companyKey, Value(session.companyId)},
        {roleKey, session.activeRole ? std::optional<Value>(*session.activeRole) : std::nullopt},
        {platformKey, Value(session.isPlatformMode)},
        {nameKey, Value(session.name)},
        {rolesKey, Value(session.roles.join(u','))},
    };
    // The callback ignores the current values it is handed, since the new session replaces the old
    // one as a whole.
    return m_preferences.updateKeys(allKeys(),
                                    [&values](const PreferenceStore::Values &) { return values; });
}

std::optional<StoredSession> SessionStorageService::load() const
{
    const std::optional<QString> phone = text(phoneKey);
    const std::optional<QString> companyId = text(companyKey);
    // An empty text counts as missing, because a session can't be restored without knowing who
    // signed in and where.
    if (!phone || phone->isEmpty() || !companyId || companyId->isEmpty())
        return std::nullopt;

    QStringList roles;
    // Splitting an empty text gives one empty piece, which the check below drops, so a missing
    // entry yields no roles. Kept pieces are not trimmed.
    for (const QString &piece : text(rolesKey).value_or(QString()).split(u',')) {
        if (!piece.trimmed().isEmpty())
            roles.append(piece);
    }
    return StoredSession{
        .phone = *phone,
        .companyId = *companyId,
        .activeRole = text(roleKey),
        .isPlatformMode
        = readStored(m_preferences, platformKey, &PreferenceStore::boolean).value_or(false),
        .name = text(nameKey).value_or(QString()),
        .roles = roles,
    };
}

std::optional<QString> SessionStorageService::text(const QString &key) const
{
    return readStored(m_preferences, key, &PreferenceStore::string);
}

bool SessionStorageService::clear()
{
    // Key by key, so that a sign-out also clears a session of which one key is unreadable.
    bool removed = true;
    for (const QString &key : allKeys())
        removed = m_preferences.remove(key) && removed;
    return removed;
}

QStringList SessionStorageService::allKeys()
{
    return {phoneKey, companyKey, roleKey, platformKey, nameKey, rolesKey};
}
