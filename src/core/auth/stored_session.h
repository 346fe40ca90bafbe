#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class AuthSession;

// What the preference store keeps of a session so that the next start needs no sign-in.
// Card, profile, linked groups and home organisation come back with the next sign-in; the
// backend's session token is not kept here.
struct StoredSession
{
    QString phone{};
    QString companyId{};
    std::optional<QString> activeRole{};
    bool isPlatformMode = false;
    QString name{};
    QStringList roles{};

    [[nodiscard]] static StoredSession of(const AuthSession &session);

    [[nodiscard]] QJsonObject toJson() const;
    // Fields of the wrong type read as their defaults.
    [[nodiscard]] static StoredSession fromJson(const QJsonObject &json);

    friend bool operator==(const StoredSession &, const StoredSession &) = default;
};
