// The token signer: HS256 alone, whatever the token's header asks for; a token changed anywhere
// refused; expiry and "not before" held to the given time.

#include "jwt_signer.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QtTest>

using namespace Qt::StringLiterals;

// Checks a token signer both against itself and against tokens built here directly from Qt's HMAC,
// so that signing and verifying cannot agree on a shared mistake. Tokens are assembled or altered
// by the helpers, then passed to one constant signer along with a fixed time, which keeps the
// results independent of the clock. The refusal and boundary tests are driven by data: Qt Test
// runs each test function once for every row of its _data function. Refusals are compared by
// reason as well as by outcome, so a token refused on the wrong ground fails its row.
Q_DECLARE_METATYPE(JwtSigner::Failure)

namespace {

const QByteArray secret = "a secret of the local backend, at least 32 bytes long";
// In Unix seconds. The fixed claims below expire at 1765803600, which is this time plus 3600, so
// the two must move together.
constexpr qint64 now = 1'765'800'000;
constexpr auto urlEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

const QByteArray standardHeader = R"({"alg":"HS256","typ":"JWT"})";
const QByteArray driverClaims = R"({"role":"authenticated","sub":"u1","exp":1765803600})";

// A token of any header and payload, signed with HMAC-SHA256 under the key; this is how a
// forger who knows some key, or none, would make one.
QByteArray forged(const QByteArray &header, const QByteArray &payload, const QByteArray &key)
{
    // The signature covers the encoded text, not the JSON, so a different spelling of the same
    // bytes also breaks it.
    const QByteArray signingInput
        = header.toBase64(urlEncoding) + '.' + payload.toBase64(urlEncoding);
    // The digest is 32 raw bytes, which become 43 characters of unpadded base64url.
    const QByteArray signature
        = QMessageAuthenticationCode::hash(signingInput, key, QCryptographicHash::Sha256);
    return signingInput + '.' + signature.toBase64(urlEncoding);
}

// The token with one of its three parts replaced.
QByteArray withPart(const QByteArray &token, int index, const QByteArray &part)
{
    QList<QByteArray> parts = token.split('.');
    // The token is not signed again: the other parts stay as they were. The index must be one the
    // split produced, 0 to 2 for a whole token.
    parts[index] = part;
    return parts.join('.');
}

// The text with one character changed to another of the base64url alphabet.
QByteArray withCharacterChanged(QByteArray text, qsizetype at)
{
    // An 'A' becomes 'B' and anything else 'A', so the result differs from the input whatever
    // stood there.
    text[at] = text.at(at) == 'A' ? 'B' : 'A';
    return text;
}

} // namespace

class TestServerJwtSigner : public QObject
{
    Q_OBJECT

private:
    const JwtSigner m_signer{secret};

private Q_SLOTS:
    void signedTokenVerifies()
    {
        // The expiry is far below 2^53, so a double holds it exactly and the comparisons below
        // meet no rounding.
        const QJsonObject claims{
            {u"role"_s, u"authenticated"_s}, {u"sub"_s, u"u1"_s}, {u"exp"_s, double(now + 3600)}};
        const QByteArray token = m_signer.sign(claims);
        const auto verified = m_signer.verify(token, now);
        QVERIFY(verified);
        QCOMPARE(verified->claims, claims);
        QCOMPARE(QJsonDocument::fromJson(verified->claimsJson).object(), claims);
        // A token as any other HS256 signer with the same secret makes it.
        QVERIFY(m_signer.verify(forged(standardHeader, driverClaims, secret), now));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<JwtSigner::Failure>("failure");

        using Failure = JwtSigner::Failure;
        const QByteArray good = forged(standardHeader, driverClaims, secret);
        const QList<QByteArray> parts = good.split('.');
        // Differs from the driver's claims in the role alone and is unexpired, so neither its form
        // nor its time gives a reason to refuse it.
        const QByteArray adminClaims = R"({"role":"service_role","sub":"u1","exp":1765803600})";

        // The algorithm is this server's, not the token's choice.
        QTest::newRow("alg none, unsigned")
            << withPart(forged(R"({"alg":"none","typ":"JWT"})", adminClaims, secret), 2, {})
            << Failure::Malformed;
        // Signed with the right secret, as are the rows after it up to the array, so the header
        // alone is the ground for refusal.
        QTest::newRow("alg none, signed")
            << forged(R"({"alg":"none"})", driverClaims, secret) << Failure::Malformed;
        QTest::newRow("alg HS512")
            << forged(R"({"alg":"HS512"})", driverClaims, secret) << Failure::Malformed;
        QTest::newRow("alg RS256")
            << forged(R"({"alg":"RS256"})", driverClaims, secret) << Failure::Malformed;
        QTest::newRow("alg in lower case")
            << forged(R"({"alg":"hs256"})", driverClaims, secret) << Failure::Malformed;
        QTest::newRow("no alg") << forged(R"({"typ":"JWT"})", driverClaims, secret)
                                << Failure::Malformed;
        QTest::newRow("alg not a string")
            << forged(R"({"alg":["HS256"]})", driverClaims, secret) << Failure::Malformed;

        // Tampering with any part breaks the signature.
        QTest::newRow("other key")
            << forged(standardHeader, driverClaims, "another secret") << Failure::BadSignature;
        QTest::newRow("empty key")
            << forged(standardHeader, driverClaims, {}) << Failure::BadSignature;
        QTest::newRow("header changed") << withPart(
            good, 0, QByteArray(R"({"alg":"HS256","typ":"JWT","kid":"1"})").toBase64(urlEncoding))
                                        << Failure::BadSignature;
        QTest::newRow("payload raised to another role")
            << withPart(good, 1, adminClaims.toBase64(urlEncoding)) << Failure::BadSignature;
        // Index 5 is the '2' of "b2xl", which encodes the "ole" of "role"; it becomes 'A', so the
        // claim's name is altered under the old signature.
        QTest::newRow("payload character changed")
            << withPart(good, 1, withCharacterChanged(parts.at(1), 5)) << Failure::BadSignature;
        // The payload is 52 bytes, one more than a multiple of three, so "==" is its correct
        // padding: the decoded claims are the same and only the signed text differs.
        QTest::newRow("payload padded")
            << withPart(good, 1, parts.at(1) + "==") << Failure::BadSignature;
        QTest::newRow("signature's first character changed")
            << withPart(good, 2, withCharacterChanged(parts.at(2), 0)) << Failure::BadSignature;
        // The 43rd character carries just the last 4 bits of the 256, leaving 2 bits unused. Text
        // that differs only in those could decode to the same digest, yet a changed character must
        // be refused.
        QTest::newRow("signature's last character changed")
            << withPart(good, 2, withCharacterChanged(parts.at(2), parts.at(2).size() - 1))
            << Failure::BadSignature;
        QTest::newRow("signature cut short")
            << withPart(good, 2, parts.at(2).chopped(1)) << Failure::BadSignature;
        QTest::newRow("signature lengthened")
            << withPart(good, 2, parts.at(2) + 'A') << Failure::BadSignature;
        QTest::newRow("signature empty") << withPart(good, 2, {}) << Failure::BadSignature;
        // Standard encoding of 32 bytes ends in '=', so this text differs from the good signature
        // even when the digest needs neither '-' nor '_'.
        QTest::newRow("signature in standard base64") << withPart(
            good, 2, QByteArray::fromBase64(parts.at(2), QByteArray::Base64UrlEncoding).toBase64())
                                                      << Failure::BadSignature;

        // Not a token at all.
        QTest::newRow("empty") << QByteArray() << Failure::Malformed;
        QTest::newRow("two parts") << parts.at(0) + '.' + parts.at(1) << Failure::Malformed;
        QTest::newRow("four parts") << good + ".x" << Failure::Malformed;
        QTest::newRow("header not base64") << withPart(good, 0, "!!!") << Failure::Malformed;
        // Correctly signed, like the two payload rows below, so the shape of the content is what
        // must be refused.
        QTest::newRow("header not an object")
            << forged(R"(["HS256"])", driverClaims, secret) << Failure::Malformed;
        QTest::newRow("payload not an object")
            << forged(standardHeader, "[1]", secret) << Failure::Malformed;
        QTest::newRow("payload not JSON")
            << forged(standardHeader, "role=admin", secret) << Failure::Malformed;

        // Its time is held to the given now.
        const auto claimsAt = [](const QByteArray &times) -> QByteArray {
            return QByteArray(R"({"role":"authenticated",)") + times + '}';
        };
        // The expiry second itself is already too late; one second more is accepted in
        // validAtItsBounds.
        QTest::newRow("expired now")
            << forged(standardHeader, claimsAt("\"exp\":" + QByteArray::number(now)), secret)
            << Failure::Expired;
        QTest::newRow("expired long ago")
            << forged(standardHeader, claimsAt("\"exp\":1"), secret) << Failure::Expired;
        // A time that is present but not a number counts as expired, not as absent: a token
        // without any expiry is accepted.
        QTest::newRow("expiry as text")
            << forged(standardHeader, claimsAt("\"exp\":\"9999999999\""), secret)
            << Failure::Expired;
        QTest::newRow("expiry null")
            << forged(standardHeader, claimsAt("\"exp\":null"), secret) << Failure::Expired;
        QTest::newRow("valid from the next second")
            << forged(standardHeader, claimsAt("\"nbf\":" + QByteArray::number(now + 1)), secret)
            << Failure::NotYetValid;
        QTest::newRow("valid-from as text")
            << forged(standardHeader, claimsAt("\"nbf\":\"0\""), secret) << Failure::NotYetValid;
    }
    void refused()
    {
        QFETCH(QByteArray, token);
        QFETCH(JwtSigner::Failure, failure);

        // Starts at a value no row names, so a reason left unset is not mistaken for the expected
        // one.
        auto reason = JwtSigner::Failure(-1);
        QVERIFY(!m_signer.verify(token, now, &reason));
        QCOMPARE(reason, failure);
        // The reason is optional to the caller.
        QVERIFY(!m_signer.verify(token, now));
    }

    void validAtItsBounds_data()
    {
        QTest::addColumn<QByteArray>("times");

        // The other rows bring their own leading comma, so this empty one still leaves valid JSON:
        // {"role":"anon"}.
        QTest::newRow("no times") << QByteArray();
        QTest::newRow("expires in a second") << ",\"exp\":" + QByteArray::number(now + 1);
        QTest::newRow("valid from now") << ",\"nbf\":" + QByteArray::number(now);
        QTest::newRow("both") << ",\"nbf\":" + QByteArray::number(now - 60)
                + ",\"exp\":" + QByteArray::number(now + 60);
    }
    void validAtItsBounds()
    {
        QFETCH(QByteArray, times);

        const QByteArray claims = R"({"role":"anon")" + times + '}';
        const auto verified = m_signer.verify(forged(standardHeader, claims, secret), now);
        QVERIFY(verified);
        // The claims come back byte for byte as they were signed, not written out anew from the
        // parsed object.
        QCOMPARE(verified->claimsJson, claims);
    }
};

QTEST_GUILESS_MAIN(TestServerJwtSigner)
#include "tst_server_jwt_signer.moc"
