/*
 * Turns a request's apikey and Authorization header into the Identity it runs as. identify() first
 * settles whether the apikey is acceptable, then hands the bearer token, or the apikey when there
 * is no header, to identityOf(), which verifies it and reads its claims. Verified tokens are
 * remembered in m_known, which const calls change without a lock, so calls on one Authenticator
 * must not overlap between threads.
 */
#include "authenticator.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

const QString anonRole = u"anon"_s;
const QString serviceRole = u"service_role"_s;
constexpr qsizetype maxKnownTokens = 256;

bool isKnownRole(const QString &role)
{
    return role == anonRole || role == "authenticated"_L1 || role == serviceRole;
}

// A claim that is missing or no array gives an empty list, and entries that are not strings are
// skipped.
QStringList texts(const QJsonValue &list)
{
    QStringList values;
    for (const QJsonValue &value : list.toArray()) {
        if (value.isString())
            values.append(value.toString());
    }
    return values;
}

// A token without a role counts as anonymous, while a role that is not a string becomes empty and
// fails isKnownRole(). The platform flag needs both the claim and the "superadmin" role. The last
// two fields, client address and check time, are not in the token and stay blank here.
Identity identityFrom(const JwtSigner::Verified &verified)
{
    const QJsonValue role = verified.claims.value(u"role"_s);
    return {role.isUndefined() ? anonRole : role.toString(),
            verified.claimsJson,
            texts(verified.claims.value(u"companies"_s)),
            verified.claims.value(u"platform"_s).toBool()
                && texts(verified.claims.value(u"roles"_s)).contains(u"superadmin"_s),
            verified.claims.value(u"phone"_s).toString(),
            verified.claims.value(u"change_password"_s).toBool(),
            {},
            0};
}

bool startsWithIgnoringCase(QByteArrayView text, QByteArrayView prefix)
{
    // The size is compared first because first() requires that many bytes to be present.
    return text.size() >= prefix.size()
        && text.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

ApiError unauthorized(const QString &code, const QString &message)
{
    return {401, code, message, {}, {}};
}

} // namespace

bool Identity::isAnonymous() const
{
    return role == anonRole;
}

QString Identity::databaseUser() const
{
    if (isAnonymous())
        return u"address "_s + clientAddress;
    if (role == serviceRole)
        return {};
    // Companies a and b with phone 123 give "a,b 123".
    return companies.join(u',') + u' ' + phone;
}

bool Identity::actsFor(const QString &companyId) const
{
    if (role == serviceRole)
        return true;
    if (role != "authenticated"_L1)
        return false;
    // The platform flag counts only here, after the role test, so it lends an anonymous token
    // nothing.
    return platform || companies.contains(companyId);
}

Authenticator::Authenticator(JwtSigner signer, QByteArray anonKey)
    : m_signer(std::move(signer))
    , m_anonKey(std::move(anonKey))
{
}

std::optional<Authenticator> Authenticator::create(JwtSigner signer, QByteArray anonKey,
                                                   qint64 nowSeconds, QString *why)
{
    Authenticator authenticator(std::move(signer), std::move(anonKey));
    const auto verified = authenticator.m_signer.verify(authenticator.m_anonKey, nowSeconds);
    // The role must be spelled out in the key: the anonymous default of identityFrom() does not
    // apply here.
    if (!verified || verified->claims.value(u"role"_s).toString() != anonRole) {
        if (why)
            *why = u"the anonymous key is not an anon token signed with the token secret"_s;
        return std::nullopt;
    }
    return authenticator;
}

std::optional<Identity> Authenticator::identityOf(const QByteArray &token, qint64 nowSeconds,
                                                  ApiError *error) const
{
    const auto known = m_known.constFind(token);
    // A token expiring at 1000 is served from memory at 999; from 1000 on it goes through verify()
    // again.
    if (known != m_known.cend() && (!known->expires || *known->expires > nowSeconds))
        return known->identity;
    JwtSigner::Failure failure = JwtSigner::Failure::Malformed;
    const auto verified = m_signer.verify(token, nowSeconds, &failure);
    if (!verified) {
        *error = failure == JwtSigner::Failure::Expired
            ? unauthorized(u"PGRST303"_s, u"JWT expired"_s)
            : unauthorized(u"PGRST301"_s, u"JWT invalid"_s);
        return std::nullopt;
    }
    const Identity identity = identityFrom(*verified);
    if (!isKnownRole(identity.role)) {
        *error = unauthorized(u"PGRST301"_s, u"JWT names an unknown role"_s);
        return std::nullopt;
    }
    // Emptying the whole table bounds its memory; tokens still in use cost one more signature
    // check each.
    if (m_known.size() >= maxKnownTokens)
        m_known.clear();
    const QJsonValue expires = verified->claims.value(u"exp"_s);
    // Only tokens that passed both checks get here, so refusals are never remembered. Without a
    // numeric "exp" the entry has no expiry of its own.
    m_known.insert(
        token, {identity, expires.isDouble() ? std::optional(expires.toDouble()) : std::nullopt});
    return identity;
}

std::optional<Identity> Authenticator::identify(const QByteArray &apiKey,
                                                const QByteArray &authorization, qint64 nowSeconds,
                                                ApiError *error) const
{
    if (apiKey.isEmpty()) {
        *error = unauthorized(u"PGRST302"_s, u"No API key found in request"_s);
        return std::nullopt;
    }
    // A signed-in user's token is refused as an apikey even when valid. The reason a key failed is
    // dropped, so an expired service key also reads "Invalid API key".
    if (apiKey != m_anonKey) {
        ApiError ignored;
        const auto keyIdentity = identityOf(apiKey, nowSeconds, &ignored);
        if (!keyIdentity || keyIdentity->role != serviceRole) {
            *error = unauthorized(u"PGRST301"_s, u"Invalid API key"_s);
            return std::nullopt;
        }
    }
    // The anonymous key was only compared so far; here it is verified like other tokens, so its
    // expiry counts too.
    if (authorization.isEmpty())
        return identityOf(apiKey, nowSeconds, error);
    static const QByteArray scheme = "bearer ";
    if (!startsWithIgnoringCase(authorization, scheme)) {
        *error = unauthorized(u"PGRST301"_s, u"Authorization is not a bearer token"_s);
        return std::nullopt;
    }
    // The scheme includes its space, and trimming drops extra blanks around the token.
    return identityOf(authorization.mid(scheme.size()).trimmed(), nowSeconds, error);
}
