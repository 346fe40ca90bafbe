/*
 * Decodes the payload of a session token into company ids and a platform flag, then answers
 * whether a company is covered. Malformed input gives a result that covers no company.
 */
#include "session_claims.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

SessionClaims SessionClaims::fromToken(QStringView token)
{
    // header.payload.signature, each base64url without padding
    const QList<QStringView> parts = token.split(u'.');
    if (parts.size() != 3)
        return {};
    // Aborting on errors makes a stray character fail the decoding instead of being skipped.
    const QByteArray::FromBase64Result payload = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals
            | QByteArray::AbortOnBase64DecodingErrors);
    if (!payload)
        return {};
    // A payload that is not a JSON object becomes an empty object, so no company and no platform
    // right is read.
    const QJsonObject claims = QJsonDocument::fromJson(*payload).object();
    SessionClaims read;
    for (const QJsonValue &company : claims.value(u"companies"_s).toArray()) {
        if (const QString id = company.toString().trimmed().toLower(); !id.isEmpty())
            read.companies.append(id);
    }
    // Only a JSON true counts; the text "true" reads as false.
    read.platform = claims.value(u"platform"_s).toBool();
    return read;
}

bool SessionClaims::actsFor(QStringView companyId) const
{
    // Normalised like the stored ids, so " Acme " matches "acme". An empty id is refused even with
    // the platform flag.
    const QString id = companyId.trimmed().toString().toLower();
    return !id.isEmpty() && (platform || companies.contains(id));
}
