#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// A session token of the backend's form naming these claims; the client reads the claims and
// never the signature, so the signature is a placeholder.
inline QString tokenNaming(const QJsonObject &claims)
{
    const auto part = [](const QJsonObject &object) {
        return QString::fromLatin1(
            QJsonDocument(object)
                .toJson(QJsonDocument::Compact)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    using namespace Qt::StringLiterals;
    return part({{u"alg"_s, u"HS256"_s}}) + u'.' + part(claims) + u".c2lnbmF0dXJl"_s;
}

// A token for a user who acts for these companies, or for every one across the platform.
inline QString tokenFor(const QStringList &companies, bool platform = false)
{
    using namespace Qt::StringLiterals;
    return tokenNaming(
        {{u"companies"_s, QJsonArray::fromStringList(companies)}, {u"platform"_s, platform}});
}
