// Accounts: the `users` table and the sign-in and password procedures. No password ever
// travels back to the client: lookups select named columns only, and credentials are
// checked and stored by the backend's procedures.
#include "core/auth/app_roles.h"
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "services/rest/postgrest_filter.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_endpoint.h"
#include "services/rest/supabase_logging.h"
#include "supabase_sender.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The account lookups, the insert and the role update below go through this one table name;
// sign-in and password changes go through remote procedures instead.
const QString usersTable = u"users"_s;
// Lookups that give accounts select these columns, and userMap reads them by the same names. A
// column userMap reads but this list lacks would silently come out as its fallback, so extend both
// together.
const QStringList userColumns
    = {u"phone"_s,        u"role"_s, u"company_id"_s, u"display_name"_s, u"cargo_card_number"_s,
       u"linked_groups"_s};
// The limit is handed to each procedure call, not to the whole sign-in: a phone with two forms may
// be given 15 s twice. explainSignInFailure uses it as well.
constexpr auto verifyLoginTimeout = 15s;
constexpr auto passwordResetTimeout = 15s;
constexpr auto setPasswordTimeout = 20s;
// Counted in characters after trimming, so " ab1 " has 3 and is turned away before any request.
// The type is that of QString::size(), which keeps the comparisons free of signed and unsigned
// mixing.
constexpr qsizetype minimumPasswordLength = 4;

// fallbackPhone and fallbackCompanyId stand in for a missing or null column.
DataSender::UserMap userMap(const QJsonObject &row, const QString &fallbackPhone = {},
                            const QString &fallbackCompanyId = {})
{
    const QString companyId = JsonFields::text(row, u"company_id", fallbackCompanyId);
    // The same company id goes in under two keys, and a change to one has to be made to the other.
    // An account without a role is given the driver role.
    return {{u"phone"_s, JsonFields::text(row, u"phone", fallbackPhone)},
            {u"role"_s, JsonFields::text(row, u"role", AppRoles::driver.toString())},
            {u"brenmoor"_s, companyId},
            {u"companyId"_s, companyId},
            {u"name"_s, JsonFields::text(row, u"display_name")},
            {u"cargoCardNumber"_s, JsonFields::text(row, u"cargo_card_number")},
            {u"linked_groups"_s, JsonFields::text(row, u"linked_groups")}};
}

// Brings a stored company id into the form the callers give their own company argument, cleaned
// and lower-cased, so that a plain == in _findUserPass can compare the two.
QString rowCompany(const QJsonObject &row)
{
    return InputNormalizer::cleanCompanyId(JsonFields::text(row, u"company_id")).toLower();
}

// Refused: the row policies or the backend's checks kept the administrator out (403, or 401
// for a session that no longer counts); exists: the phone has an account there (409).
DataSender::AccountChange accountChangeOf(const WriteResult &result)
{
    using Change = DataSender::AccountChange;
    // The stored flag decides first; the status is looked at just for a write that was not stored.
    if (result.stored)
        return Change::changed;
    switch (result.status) {
    case 409:
        return Change::exists;
    case 401:
    // An update through _patchCounted that matched no row also arrives here, since it carries
    // noRowChangedStatus, which is 403.
    case 403:
        return Change::refused;
    default:
        return Change::failed;
    }
}

// A success status is not enough for the password procedures: the body must be the JSON boolean
// true. QJsonValue compares by type as well, so null, 1 or the string "true" count as a no.
bool answeredTrue(const RestResult &result)
{
    return result.ok() && result.json == QJsonValue(true);
}

// The reason of an app_sign_in_failure_reason answer; any other answer is unreadable.
ReadResult<DataSender::SignInFailure> signInFailureOf(const RestResult &result)
{
    using Reason = DataSender::SignInFailure::Reason;
    static const QHash<QString, Reason> reasons{{u"wrong_password"_s, Reason::wrongPassword},
                                                {u"other_company"_s, Reason::otherCompany},
                                                {u"unknown_user"_s, Reason::unknownUser},
                                                {u"throttled"_s, Reason::throttled}};
    // A failed call keeps its own error, so the caller can tell a backend out of reach from an
    // answer that makes no sense.
    const ReadResult<QJsonValue> answer = result.asRead();
    if (!answer.ok())
        return answer.error();
    // An answer that is no object turns into an empty one here, finds no reason in the table and
    // so ends as unreadable rather than as some default reason.
    const QJsonObject object = answer->toObject();
    const auto reason = reasons.constFind(JsonFields::text(object, u"reason"));
    if (reason == reasons.cend())
        return ReadError{ReadFailure::unreadable, result.status, u"no known reason"_s};
    return DataSender::SignInFailure{*reason, JsonFields::text(object, u"company_id")};
}

// Gives nullopt for a status outside the table. requestPasswordReset passes that on as a failure
// instead of trying the next phone form.
std::optional<DataSender::ResetRequestOutcome> resetOutcomeOf(const QJsonValue &answer)
{
    using Outcome = DataSender::ResetRequestOutcome;
    static const QHash<QString, Outcome> outcomes{{u"filed"_s, Outcome::filed},
                                                  {u"unknown_user"_s, Outcome::unknownUser},
                                                  {u"throttled"_s, Outcome::throttled}};
    const auto outcome = outcomes.constFind(JsonFields::text(answer.toObject(), u"status"));
    if (outcome == outcomes.cend())
        return std::nullopt;
    return *outcome;
}

} // namespace

// The form as given comes first, so callers that stop at the first hit prefer it. At most one
// other form is added, because a number cannot start with both "0" and "31".
QStringList SupabaseSender::_phoneVariants(const QString &digits)
{
    QStringList variants{digits};
    // "0612345678" has 10 digits and adds "31612345678". A number of 8 digits or fewer is left
    // alone, even with a leading zero.
    if (digits.startsWith(u'0') && digits.size() > 8)
        variants.append(u"31"_s + digits.mid(1));
    // "31612345678" has 11 digits and adds "0612345678". The length test keeps a shorter number
    // that merely begins with 31 from being read as one with a prefix.
    if (digits.startsWith(u"31"_s) && digits.size() > 10)
        variants.append(u"0"_s + digits.mid(2));
    variants.removeDuplicates();
    return variants;
}

// Asks the backend once per phone form until one signs in. An empty value with success means that
// no form matched, or that an input was blank after cleaning, in which case no request is sent.
QCoro::Task<ReadResult<std::optional<DataSender::UserMap>>>
SupabaseSender::verifyLogin(QString companyId, QString credential, QString phone)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId).toLower();
    const QString digits = InputNormalizer::cleanPhone(phone);
    const QString secret = credential.trimmed();
    if (company.isEmpty() || digits.isEmpty() || secret.isEmpty())
        co_return std::nullopt;
    const QStringList variants = _phoneVariants(digits);
    for (const QString &variant : variants) {
        const ReadResult<std::optional<UserMap>> user
            = co_await _verifyLoginOnce(variant, company, secret);
        // An error ends the search as well as a match does. Going on after a time-out could finish
        // with "no match" and make a network failure look like a wrong password. The ok() test
        // must stay first, since the value exists just on success.
        if (!user.ok() || *user)
            co_return user;
    }
    co_return std::nullopt;
}

// One sign-in attempt for one phone form. It expects arguments that verifyLogin has already
// cleaned, and tells three results apart: an error, no match, and the user.
QCoro::Task<ReadResult<std::optional<DataSender::UserMap>>>
SupabaseSender::_verifyLoginOnce(QString variant, QString companyId, QString credential)
{
    const QJsonObject arguments{
        {u"p_phone"_s, variant}, {u"p_company_id"_s, companyId}, {u"p_credential"_s, credential}};
    const QString procedure = u"app_verify_login"_s;
    const std::chrono::milliseconds timeout = verifyLoginTimeout;
    const RestResult result = co_await _rpc(procedure, arguments, timeout);
    const ReadResult<QJsonValue> answer = result.asRead();
    if (!answer.ok())
        co_return answer.error();
    // The backend answers null for a credential that does not match.
    if (!answer->isObject())
        co_return std::nullopt;
    const QJsonObject row = answer->toObject();
    // The phone form and company that were asked for fill in when the answer leaves those columns
    // out, so the map still says who signed in.
    UserMap user = userMap(row, variant, companyId);
    // The key is present just when the flag is set; otherwise it is absent, not "false".
    if (JsonFields::boolean(row, u"password_one_time"))
        user.insert(u"oneTimePassword"_s, u"true"_s);
    // The session travels inside the user map. An answer from which no token can be read still
    // gives the user, without a session.
    if (const std::optional<SessionToken> session = SessionToken::fromAnswer(row))
        session->putInto(user);
    co_return std::optional(user);
}

QCoro::Task<ReadResult<std::optional<DataSender::UserMap>>>
SupabaseSender::findUser(QString companyId, QString phone)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId).toLower();
    const QString digits = InputNormalizer::cleanPhone(phone);
    if (company.isEmpty() || digits.isEmpty())
        co_return std::nullopt;
    const QStringList variants = _phoneVariants(digits);
    // The exact pass goes through all phone forms before the loose one starts. In a single mixed
    // pass, a phone-only match on the first form could win over an account of the right company
    // stored under the second.
    const ReadResult<std::optional<UserMap>> exact
        = co_await _findUserPass(company, variants, false);
    if (!exact.ok() || *exact)
        co_return exact;
    const ReadResult<std::optional<UserMap>> loose
        = co_await _findUserPass(company, variants, true);
    co_return loose;
}

// The backend answers for one phone form at a time; the first form it knows decides.
QCoro::Task<ReadResult<DataSender::SignInFailure>>
SupabaseSender::explainSignInFailure(QString companyId, QString credential, QString phone)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId).toLower();
    const QString digits = InputNormalizer::cleanPhone(phone);
    const QString secret = credential.trimmed();
    // With a blank input there is nobody to look up, so the answer is unknownUser without a
    // request.
    if (company.isEmpty() || digits.isEmpty() || secret.isEmpty())
        co_return SignInFailure{SignInFailure::Reason::unknownUser};
    const QString procedure = u"app_sign_in_failure_reason"_s;
    const std::chrono::milliseconds timeout = verifyLoginTimeout;
    const QStringList variants = _phoneVariants(digits);
    for (const QString &variant : variants) {
        const QJsonObject arguments{
            {u"p_phone"_s, variant}, {u"p_company_id"_s, company}, {u"p_credential"_s, secret}};
        const RestResult result = co_await _rpc(procedure, arguments, timeout);
        const ReadResult<SignInFailure> failure = signInFailureOf(result);
        // Just unknownUser moves on to the next form. If "0612345678" is unknown and "31612345678"
        // has a wrong password, the result is wrongPassword; a throttled answer or an error stops
        // the loop at once.
        if (!failure.ok() || failure->reason != SignInFailure::Reason::unknownUser)
            co_return failure;
    }
    co_return SignInFailure{SignInFailure::Reason::unknownUser};
}

// The exact pass takes only a row of the company; the loose pass also a phone that exists in
// exactly one organisation, for accounts whose company id was typed differently.
QCoro::Task<ReadResult<std::optional<DataSender::UserMap>>>
SupabaseSender::_findUserPass(QString companyId, QStringList variants, bool loose)
{
    // The list is a by-value parameter, so the coroutine owns it across each suspension. as_const
    // keeps the loop from detaching the shared list.
    for (const QString &variant : std::as_const(variants)) {
        // The limit must stay above 1 in the loose pass: the test for a single row below proves a
        // phone unique only if a second row had room to show up.
        const QString query = PostgrestFilter::join({PostgrestFilter::eq(u"phone"_s, variant),
                                                     PostgrestFilter::select(userColumns),
                                                     PostgrestFilter::limit(loose ? 10 : 5)});
        const ReadResult<QList<QJsonObject>> found = co_await _get(usersTable, query);
        if (!found.ok())
            co_return found.error();
        const QList<QJsonObject> &rows = *found;
        // companyId must arrive cleaned and lower-cased, as findUser passes it, because just the
        // row's side is normalised here.
        const auto match = std::find_if(rows.cbegin(), rows.cend(), [&](const QJsonObject &row) {
            return rowCompany(row) == companyId;
        });
        // Checked before the phone-only rule, so a row of the requested company wins in the loose
        // pass too.
        if (match != rows.cend()) {
            if (loose)
                qCDebug(lcSupabase).noquote()
                    << u"[Supabase] findUser: loose company match for "_s + variant;
            co_return std::optional(userMap(*match));
        }
        // Uniqueness is judged per phone form: one row for the first form decides before the
        // second is asked. Two or more rows without a company match are ambiguous and are passed
        // over.
        if (loose && rows.size() == 1) {
            qCDebug(lcSupabase).noquote()
                << u"[Supabase] findUser: phone-only match for "_s + variant;
            // No fallback company is given, so the map carries the company stored in the row,
            // which can differ from the one asked for. Callers should go on with the returned id.
            co_return std::optional(userMap(rows.first()));
        }
    }
    co_return std::nullopt;
}

QCoro::Task<DataSender::AccountChange> SupabaseSender::addUser(NewAccount account)
{
    // The password goes in the clear only over the wire: the backend hashes it on write, marks
    // it one-time, and no read of the client ever selects it.
    if (account.oneTimePassword.trimmed().size() < minimumPasswordLength)
        co_return AccountChange::failed;
    // Phone and company are stored in the same cleaned form that the lookups and updates filter
    // on; a raw value here would make the account hard to find again.
    QJsonObject row{{u"phone"_s, InputNormalizer::cleanPhone(account.phone)},
                    {u"role"_s, AppRoles::encode(AppRoles::parseField({}, account.roles))},
                    {u"company_id"_s, InputNormalizer::cleanCompanyId(account.companyId).toLower()},
                    {u"password"_s, account.oneTimePassword.trimmed()}};
    // A blank name is left out of the row instead of being written as an empty string.
    if (const QString name = account.name.trimmed(); !name.isEmpty())
        row.insert(u"display_name"_s, name);
    // A plain insert, not an upsert: an account that is already there must come back as a conflict
    // (409, exists) and not be overwritten with a new password and role.
    const WriteResult added = co_await _postTableResult(usersTable, row);
    co_return accountChangeOf(added);
}

// The row policies hide an account that the administrator may not change: an update of it
// changes nothing and still answers 2xx, so only the rows it returns tell that it was refused.
QCoro::Task<DataSender::AccountChange> SupabaseSender::updateUserRoles(QString companyId,
                                                                       QString linkedGroups,
                                                                       QString phone,
                                                                       QStringList roles)
{
    const QString digits = InputNormalizer::cleanPhone(phone);
    const QString company = InputNormalizer::cleanCompanyId(companyId).toLower();
    if (digits.isEmpty() || company.isEmpty())
        co_return AccountChange::failed;
    // Both columns are needed, because one phone can have accounts in several companies and the
    // roles of the others must stay as they are.
    const QString filter = PostgrestFilter::join(
        {PostgrestFilter::eq(u"phone"_s, digits), PostgrestFilter::eq(u"company_id"_s, company)});
    QJsonObject changes{{u"role"_s, AppRoles::encode(roles)}};
    // Empty means "leave the stored groups alone", so this method cannot clear them.
    if (!linkedGroups.isEmpty())
        changes.insert(u"linked_groups"_s, linkedGroups);
    const UpdatedRows updated = co_await _patchCounted(usersTable, filter, changes);
    co_return accountChangeOf(updated.result);
}

QCoro::Task<std::optional<DataSender::ResetRequestOutcome>>
SupabaseSender::requestPasswordReset(QString companyId, QString phone)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId).toLower();
    const QString digits = InputNormalizer::cleanPhone(phone);
    if (company.isEmpty() || digits.isEmpty())
        co_return std::nullopt;
    const QString procedure = u"app_request_password_reset"_s;
    const std::chrono::milliseconds timeout = passwordResetTimeout;
    const QStringList variants = _phoneVariants(digits);
    for (const QString &variant : variants) {
        const QJsonObject arguments{{u"p_phone"_s, variant}, {u"p_company_id"_s, company}};
        const RestResult result = co_await _rpc(procedure, arguments, timeout);
        // A failed call and an unreadable answer both become nullopt here.
        const std::optional<ResetRequestOutcome> outcome
            = result.ok() ? resetOutcomeOf(result.json) : std::nullopt;
        // An empty optional compares unequal to unknownUser, so a failure ends the loop and is
        // returned as nullopt. Just a clear unknownUser tries the next form, and a request that
        // was filed is not sent again under the other one.
        if (outcome != ResetRequestOutcome::unknownUser)
            co_return outcome;
    }
    co_return ResetRequestOutcome::unknownUser;
}

QCoro::Task<ReadResult<QList<DataSender::PasswordResetRequest>>>
SupabaseSender::fetchPasswordResetRequests()
{
    const QString procedure = u"app_password_reset_requests"_s;
    const QJsonObject noArguments;
    const std::chrono::milliseconds timeout = passwordResetTimeout;
    const RestResult result = co_await _rpc(procedure, noArguments, timeout);
    const ReadResult<QJsonValue> answer = result.asRead();
    if (!answer.ok())
        co_return answer.error();
    // Keeps a malformed answer apart from an empty array, which is a valid answer meaning that no
    // request is waiting.
    if (!answer->isArray())
        co_return ReadError{ReadFailure::unreadable, result.status, u"not a list"_s};
    QList<PasswordResetRequest> requests;
    for (const QJsonValue &value : answer->toArray()) {
        const QJsonObject row = value.toObject();
        // The values are matched by position, so their order must follow the fields of
        // PasswordResetRequest. A missing or unreadable time becomes an invalid QDateTime and the
        // request stays in the list.
        requests.append({JsonFields::text(row, u"phone"), JsonFields::text(row, u"company_id"),
                         JsonFields::text(row, u"display_name"),
                         JsonFields::dateTime(row, u"requested_at").value_or(QDateTime())});
    }
    co_return requests;
}

// Sets a password without sending the current one, unlike updateUserPassword. False covers bad
// input, a failed call and a backend that said no; the caller cannot tell them apart.
QCoro::Task<bool> SupabaseSender::resetUserPassword(QString companyId, QString phone,
                                                    QString newPassword)
{
    const QString digits = InputNormalizer::cleanPhone(phone);
    const QString company = InputNormalizer::cleanCompanyId(companyId).toLower();
    const QString password = newPassword.trimmed();
    if (digits.isEmpty() || company.isEmpty() || password.size() < minimumPasswordLength)
        co_return false;
    const QJsonObject arguments{
        {u"p_phone"_s, digits}, {u"p_company_id"_s, company}, {u"p_new_password"_s, password}};
    const QString procedure = u"app_reset_user_password"_s;
    const std::chrono::milliseconds timeout = setPasswordTimeout;
    const RestResult result = co_await _rpc(procedure, arguments, timeout);
    co_return answeredTrue(result);
}

QCoro::Task<ReadResult<QList<DataSender::UserMap>>>
SupabaseSender::fetchCompanyUsers(QString companyId)
{
    const QString query = PostgrestFilter::join(
        {PostgrestFilter::eq(u"company_id"_s, InputNormalizer::cleanCompanyId(companyId).toLower()),
         PostgrestFilter::select(userColumns)});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(usersTable, query);
    // Handed to map rather than run on the rows directly, because the read may have failed and
    // then has no rows.
    const auto users = [](const QList<QJsonObject> &found) {
        QList<UserMap> maps;
        maps.reserve(found.size());
        for (const QJsonObject &row : found)
            maps.append(userMap(row));
        return maps;
    };
    co_return rows.map(users);
}

QCoro::Task<ReadResult<QStringList>> SupabaseSender::fetchAllOrganizations()
{
    // The ids come from the accounts, one row each, so an organisation without a readable account
    // does not appear.
    const QString query = PostgrestFilter::select({u"company_id"_s});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(usersTable, query);
    const auto organisations = [](const QList<QJsonObject> &found) {
        QStringList ids;
        for (const QJsonObject &row : found) {
            // Lower-cased before duplicates are removed, so "Acme" and "acme" end up as one entry.
            const QString id = JsonFields::text(row, u"company_id").toLower();
            if (!id.isEmpty())
                ids.append(id);
        }
        ids.sort();
        // Keeps the first of equal entries, so the sorted order survives.
        ids.removeDuplicates();
        return ids;
    };
    co_return rows.map(organisations);
}

QCoro::Task<bool> SupabaseSender::setPlatformMode(bool platformWide)
{
    // The scope belongs to the session held by the REST client; nothing is kept in this class.
    const bool changed = co_await m_rest.changeSessionScope(platformWide);
    co_return changed;
}

QCoro::Task<bool> SupabaseSender::testOrganisation(QString companyId, QString role)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId).toLower();
    const QString canonical = AppRoles::canonical(role);
    if (company.isEmpty())
        co_return false;
    const bool changed = co_await m_rest.testOrganisation(company, canonical);
    co_return changed;
}

QCoro::Task<bool> SupabaseSender::updateUserPassword(QString companyId, QString phone,
                                                     QString currentPassword, QString newPassword)
{
    const QString digits = InputNormalizer::cleanPhone(phone);
    const QString company = InputNormalizer::cleanCompanyId(companyId).toLower();
    const QString password = newPassword.trimmed();
    // The current password is sent along for this change, so an empty one is turned away here
    // without a request, as are a blank phone or company and a new password that is too short.
    if (digits.isEmpty() || company.isEmpty() || currentPassword.isEmpty()
        || password.size() < minimumPasswordLength)
        co_return false;
    const QJsonObject arguments{{u"p_phone"_s, digits},
                                {u"p_company_id"_s, company},
                                {u"p_current"_s, currentPassword},
                                {u"p_new_password"_s, password}};
    const QString procedure = u"app_set_password"_s;
    const std::chrono::milliseconds timeout = setPasswordTimeout;
    const RestResult result = co_await _rpc(procedure, arguments, timeout);
    co_return answeredTrue(result);
}
