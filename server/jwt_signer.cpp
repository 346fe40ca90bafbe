/*
 * Signs JSON claims as compact HS256 tokens and checks such tokens again. Both directions go
 * through signature(), an HMAC-SHA256 over the encoded header and payload, so verify() compares
 * encoded text and does not decode the signature part. verify() stops at the first check that
 * fails, in the order shape, header, signature, claims, times, and reports the reason through
 * fail(). The claims are parsed only once the signature matches.
 */
#include "jwt_signer.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>

using namespace Qt::StringLiterals;

namespace {

constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

std::optional<QByteArray> decodePart(const QByteArray &part)
{
    // Without the abort flag Qt skips invalid characters, so different texts could decode to the
    // same bytes.
    const auto decoded = QByteArray::fromBase64Encoding(
        part, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<QJsonObject> decodeObject(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Compares in time independent of where the first difference lies.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // A differing bit is ORed in and stays set while the loop runs on to the end: 0x41 against
    // 0x43 leaves 0x02, so the result is false.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

template<typename T> std::optional<T> fail(JwtSigner::Failure reason, JwtSigner::Failure *failure)
{
    if (failure)
        *failure = reason;
    return std::nullopt;
}

} // namespace

JwtSigner::JwtSigner(QByteArray secret)
    : m_secret(std::move(secret))
{
}

QByteArray JwtSigner::signature(const QByteArray &signingInput) const
{
    return QMessageAuthenticationCode::hash(signingInput, m_secret, QCryptographicHash::Sha256)
        .toBase64(base64Url);
}

QByteArray JwtSigner::sign(const QJsonObject &claims) const
{
    const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(base64Url);
    const QByteArray payload
        = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(base64Url);
    const QByteArray signingInput = header + '.' + payload;
    return signingInput + '.' + signature(signingInput);
}

std::optional<JwtSigner::Verified> JwtSigner::verify(const QByteArray &token, qint64 nowSeconds,
                                                     Failure *failure) const
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return fail<Verified>(Failure::Malformed, failure);
    const auto headerJson = decodePart(parts.at(0));
    const auto header = headerJson ? decodeObject(*headerJson) : std::nullopt;
    // Only HS256 is accepted, so a token cannot choose "none" or another key type.
    if (!header || header->value(u"alg"_s).toString() != "HS256"_L1)
        return fail<Verified>(Failure::Malformed, failure);
    // The signature is computed over the parts as received; JSON written out again could differ in
    // key order or spacing and no longer match.
    if (!sameBytes(signature(parts.at(0) + '.' + parts.at(1)), parts.at(2)))
        return fail<Verified>(Failure::BadSignature, failure);
    const auto claimsJson = decodePart(parts.at(1));
    const auto claims = claimsJson ? decodeObject(*claimsJson) : std::nullopt;
    if (!claims)
        return fail<Verified>(Failure::Malformed, failure);
    const QJsonValue expires = claims->value(u"exp"_s);
    // A missing exp sets no end, while one that is not a number counts as expired. With exp 1000,
    // second 999 passes and second 1000 fails.
    if (!expires.isUndefined() && (!expires.isDouble() || expires.toDouble() <= nowSeconds))
        return fail<Verified>(Failure::Expired, failure);
    const QJsonValue notBefore = claims->value(u"nbf"_s);
    // The start is inclusive: with nbf 1000, second 999 fails and second 1000 passes.
    if (!notBefore.isUndefined() && (!notBefore.isDouble() || notBefore.toDouble() > nowSeconds))
        return fail<Verified>(Failure::NotYetValid, failure);
    return Verified{*claims, *claimsJson};
}
