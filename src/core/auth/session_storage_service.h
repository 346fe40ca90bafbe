#pragma once

#include "stored_session.h"

#include <QString>
#include <QStringList>

#include <optional>

class PreferenceStore;

// Keeps the signed-in user in the preference store between starts. A stored session that
// is incomplete or of the wrong types reads as none: the user signs in again.
class SessionStorageService
{
public:
    static inline const QString phoneKey = QStringLiteral("auth_phone_v1");
    static inline const QString companyKey = QStringLiteral("auth_company_v1");
    static inline const QString roleKey = QStringLiteral("auth_role_v1");
    static inline const QString platformKey = QStringLiteral("auth_platform_v1");
    static inline const QString nameKey = QStringLiteral("auth_name_v1");
    static inline const QString rolesKey = QStringLiteral("auth_roles_v1");

    explicit SessionStorageService(PreferenceStore &preferences);

    // Writes phone, company, active role (removed when none), platform mode, name and the
    // roles joined with "," in one step, so that a window that reads meanwhile sees the
    // earlier session or this one, never a mix. When the write fails the whole stored session
    // is cleared, so that no mix of this and an earlier session is ever restored; false then.
    bool save(const StoredSession &session);
    // None unless phone and company are non-empty texts.
    [[nodiscard]] std::optional<StoredSession> load() const;
    // False when a key could not be removed.
    bool clear();

private:
    [[nodiscard]] std::optional<QString> text(const QString &key) const;
    [[nodiscard]] bool writeAll(const StoredSession &session);
    [[nodiscard]] static QStringList allKeys();

    PreferenceStore &m_preferences;
};
