#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QMap>
#include <QString>

#include <optional>

// A signed-in user's token as the backend issues it on sign-in and refresh ("access_token",
// "expires_at" in seconds since the epoch). Never logged.
struct SessionToken
{
    QString token;
    QDateTime expiresAt; // invalid when the answer gave none

    // The token of a sign-in or refresh answer; nullopt when it holds none.
    [[nodiscard]] static std::optional<SessionToken> fromAnswer(const QJsonObject &answer);

    // The token as a signed-in account's user map carries it, under these keys.
    static constexpr QLatin1StringView tokenKey{"accessToken"};
    static constexpr QLatin1StringView expiresAtKey{"tokenExpiresAt"};
    void putInto(QMap<QString, QString> &userMap) const;
    [[nodiscard]] static std::optional<SessionToken>
    fromUserMap(const QMap<QString, QString> &userMap);

    // The form in which the program keeps and hands on a token ("token", "expiresAt").
    [[nodiscard]] QJsonObject toJson() const;
    // Nullopt when the object holds no token.
    [[nodiscard]] static std::optional<SessionToken> fromJson(const QJsonObject &kept);
};
