/*
 * Brings up a backend for a test program and lets the tests reach it by two routes: as() and
 * call() go through the one HTTP client, while exec() and scalar() go straight to the database.
 * start() makes the backend, runs the setup SQL, starts the server and then makes the client from
 * its address and key. A failed check in a helper marks the test as failed but returns from that
 * helper only, so the calling test runs on.
 */
#include "server_fixture.h"

#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs the statement, with the values bound when there are any (several statements in one text
// run only unbound).
bool run(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (values.isEmpty())
        return query.exec(sql);
    query.prepare(sql);
    // Bound by position: the first value fills the first "?".
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace

std::unique_ptr<ServerFixture> ServerFixture::start(const Setup &setup, QString *why)
{
    // The constructor is private, out of reach of std::make_unique. Each early return below
    // destroys the fixture with what was made so far.
    std::unique_ptr<ServerFixture> fixture(new ServerFixture);
    fixture->m_backend = LocalBackend::create(setup.tag, why);
    if (!fixture->m_backend)
        return nullptr;
    for (const QString &statement : setup.statements) {
        if (!fixture->m_backend->database().exec(statement, why))
            return nullptr;
    }
    if (!fixture->m_backend->start(setup.serverArguments, why))
        return nullptr;
    fixture->m_client = std::make_unique<BackendClient>(fixture->m_backend->rootUrl(),
                                                        fixture->m_backend->anonKey());
    return fixture;
}

ServerFixture::~ServerFixture() = default;

BackendClient &ServerFixture::as(const QString &token) const
{
    // There is a single client, so the token also holds for references handed out before: after
    // as(a) and as(b), both send b.
    m_client->setBearer(token);
    return *m_client;
}

BackendReply ServerFixture::call(const QString &procedure, const QByteArray &arguments) const
{
    return m_client->post(u"/rest/v1/rpc/"_s + procedure, arguments);
}

void ServerFixture::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(m_backend->database().connection());
    QVERIFY2(run(query, sql, values), qPrintable(query.lastError().text()));
}

QVariant ServerFixture::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(m_backend->database().connection());
    // A query that fails and one without rows both give an invalid value, and the test is not
    // failed. A fresh result stands before its first row, hence next().
    return run(query, sql, values) && query.next() ? query.value(0) : QVariant();
}

// The PIN is bound twice: the row takes the first six values and the update's password the
// seventh, so the order of the list matters.
void ServerFixture::putAccount(const Account &account) const
{
    // The update names the PIN itself: the proposed row's password is already hashed.
    exec(u"INSERT INTO public.users (phone, company_id, role, password, linked_groups, "
         "display_name) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (phone, company_id) DO UPDATE SET "
         "role = EXCLUDED.role, password = ?, linked_groups = EXCLUDED.linked_groups, "
         "display_name = EXCLUDED.display_name"_s,
         {account.phone, account.company, account.roles, account.pin, account.linkedGroups,
          account.displayName, account.pin});
}

int ServerFixture::signInFailures(const QString &phone) const
{
    return scalar(u"SELECT count(*) FROM app_private.sign_in_failures "
                  "WHERE phone = ? AND NOT forgotten"_s,
                  {phone})
        .toInt();
}

void ServerFixture::advanceClock(std::chrono::seconds step) const
{
    QVERIFY2(m_backend->advanceClock(step), "the server did not move its clock");
}

void ServerFixture::waitUntilHeld(qint64 bytes) const
{
    // While the server gives no figure, -1 keeps the check false, even for 0 bytes, and the macro
    // tries again.
    QTRY_VERIFY2(m_backend->heldRequestBytes().value_or(-1) >= bytes,
                 "the server did not read what was sent");
}

QByteArray jsonBody(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray jsonArrayBody(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QByteArray base64Url(const QByteArray &bytes)
{
    // For example, the single byte 0xFF becomes "_w", where plain base64 gives "/w==".
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QJsonObject claimsOf(const QString &token)
{
    // The claims are the middle of the three parts between dots. A token without a dot gives an
    // empty object.
    const auto payload = QByteArray::fromBase64Encoding(token.section(u'.', 1, 1).toLatin1(),
                                                        QByteArray::Base64UrlEncoding);
    return QJsonDocument::fromJson(*payload).object();
}

QByteArray credentials(const QString &phone, const QString &company, const QString &pin)
{
    return jsonBody(
        {{u"p_phone"_s, phone}, {u"p_company_id"_s, company}, {u"p_credential"_s, pin}});
}
