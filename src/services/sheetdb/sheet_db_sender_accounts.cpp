// Accounts ("users" sheet) and company profiles ("companies" sheet). No password is written,
// and none is handed out: a column of that name that older rows carry is dropped on reading.
#include "core/auth/app_roles.h"
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "sheet_db_logging.h"
#include "sheet_db_sender.h"

using namespace Qt::StringLiterals;

namespace {

const QString usersSheet = u"users"_s;
const QString companiesSheet = u"companies"_s;
const QString passwordColumn = u"password"_s;
const QString phoneColumn = u"phone"_s;
// Where older rows name the company.
const QString legacyCompanyColumn = u"brenmoor"_s;

QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

// A user row's company: "companyId", else the legacy column, normalised.
QString companyOfUser(const QJsonObject &row)
{
    return InputNormalizer::cleanCompanyId(
        JsonFields::optionalText(row, u"companyId")
            .value_or(JsonFields::text(row, legacyCompanyColumn)));
}

DataSender::UserMap userMapOfSheetRow(const QJsonObject &row)
{
    DataSender::UserMap user;
    for (auto cell = row.constBegin(); cell != row.constEnd(); ++cell) {
        if (cell.key() != passwordColumn)
            user.insert(cell.key(), JsonFields::text(cell.value()));
    }
    return user;
}

// The column a profile row names its company in, as CompanyProfile::fromJson reads it.
QString companyColumnOf(const QJsonObject &row)
{
    const QJsonValue current = row.value(u"companyId"_s);
    return current.isNull() || current.isUndefined() ? legacyCompanyColumn : u"companyId"_s;
}

// The first row of the company's profile, the one every reader takes.
std::optional<QJsonObject> profileRowOf(const QList<QJsonObject> &rows, const QString &companyId)
{
    const auto found = std::find_if(rows.cbegin(), rows.cend(), [&](const QJsonObject &row) {
        return InputNormalizer::cleanCompanyId(CompanyProfile::fromJson(row).companyId)
            == companyId;
    });
    return found != rows.cend() ? std::optional(*found) : std::nullopt;
}

// The cells that turn the stored row into the new one. An update only sets the cells it names,
// and the new row leaves out what is empty: a stored column that it leaves out but that the
// stored profile is read from is emptied, so nothing of the old profile stays. Columns that the
// profile does not read stay as they are.
QJsonObject replacementCells(const QJsonObject &stored, QJsonObject row)
{
    const CompanyProfile storedProfile = CompanyProfile::fromJson(stored);
    for (auto cell = stored.constBegin(); cell != stored.constEnd(); ++cell) {
        if (row.contains(cell.key()))
            continue;
        QJsonObject without = stored;
        without.remove(cell.key());
        if (CompanyProfile::fromJson(without) != storedProfile)
            row.insert(cell.key(), QString());
    }
    return row;
}

} // namespace

QCoro::Task<ReadResult<std::optional<DataSender::UserMap>>>
SheetDbSender::findUser(QString companyId, QString phone)
{
    const QString lookup = phone.trimmed();
    const QString digits = InputNormalizer::cleanPhone(lookup);
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    if (lookup.isEmpty() || company.isEmpty())
        co_return std::nullopt;
    const SheetAnswer answer = co_await m_client.read(usersSheet);
    if (answer.answered())
        qCDebug(lcSheetDb).noquote()
            << u"[SheetDB] findUser GET "_s + u" status="_s + QString::number(answer.status);
    if (!answer.ok()) {
        qCWarning(lcSheetDb).noquote() << u"[SheetDB] findUser error: "_s + answer.error;
        co_return answer.readError();
    }
    const QString login = lookup.toLower();
    for (const QJsonObject &row : answer.rows) {
        const QString rowPhone = InputNormalizer::cleanPhone(JsonFields::text(row, phoneColumn));
        const QString rowLogin = JsonFields::text(row, u"login").trimmed().toLower();
        const QString rowCompany = companyOfUser(row);
        const bool phoneMatch = !digits.isEmpty() && rowPhone == digits;
        const bool loginMatch = !rowLogin.isEmpty() && rowLogin == login;
        const bool companyMatch = rowCompany == company;
        qCDebug(lcSheetDb).noquote()
            << u"[SheetDB] row phone=%1 login=%2 company=%3 → phoneMatch=%4 loginMatch=%5 companyMatch=%6"_s
                   .arg(rowPhone, rowLogin, rowCompany, boolText(phoneMatch), boolText(loginMatch),
                        boolText(companyMatch));
        if ((phoneMatch || loginMatch) && companyMatch)
            co_return std::optional(userMapOfSheetRow(row));
    }
    qCDebug(lcSheetDb).noquote() << u"[SheetDB] findUser: no row for phone=%1 company=%2"_s.arg(
        digits, company);
    co_return std::nullopt;
}

QCoro::Task<DataSender::AccountChange> SheetDbSender::addUser(NewAccount account)
{
    // No password column: the spreadsheet would keep it in the clear, and no one signs in
    // through it.
    const QJsonObject row{
        {phoneColumn, InputNormalizer::cleanPhone(account.phone)},
        {u"role"_s, AppRoles::encode(AppRoles::parseField({}, account.roles))},
        {legacyCompanyColumn, InputNormalizer::cleanCompanyId(account.companyId)}};
    const QString errorPrefix = u"[SheetDB] Помилка addUser: "_s;
    const WriteResult result = co_await appendRow(usersSheet, row, errorPrefix);
    co_return result.stored ? AccountChange::changed : AccountChange::failed;
}

QCoro::Task<DataSender::AccountChange> SheetDbSender::updateUserRoles(QString companyId,
                                                                      QString linkedGroups,
                                                                      QString phone,
                                                                      QStringList roles)
{
    const QString digits = InputNormalizer::cleanPhone(phone);
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    if (digits.isEmpty() || company.isEmpty())
        co_return AccountChange::failed;
    const QString errorPrefix = u"[SheetDB] updateUserRoles error: "_s;
    const ReadResult<QList<QJsonObject>> rows = co_await readSheet(usersSheet, errorPrefix);
    if (!rows.ok())
        co_return AccountChange::failed;
    // The update names its rows by phone alone, so it goes ahead only when every row of the
    // phone is an account of this organisation.
    bool ownAccount = false;
    bool otherAccount = false;
    for (const QJsonObject &row : *rows) {
        if (JsonFields::text(row, phoneColumn) != digits)
            continue;
        (companyOfUser(row) == company ? ownAccount : otherAccount) = true;
    }
    if (!ownAccount) {
        qCWarning(lcSheetDb).noquote()
            << u"[SheetDB] updateUserRoles: no account of %1 in %2; roles not changed"_s.arg(
                   digits, company);
        co_return AccountChange::refused;
    }
    if (otherAccount) {
        qCWarning(lcSheetDb).noquote()
            << u"[SheetDB] updateUserRoles: %1 has accounts in other organisations too; roles not changed"_s
                   .arg(digits);
        co_return AccountChange::failed;
    }
    QJsonObject cells{{u"role"_s, AppRoles::encode(roles)}};
    if (!linkedGroups.trimmed().isEmpty())
        cells.insert(u"linked_groups"_s, linkedGroups.trimmed());
    const bool updated = co_await updateRows(usersSheet, phoneColumn, digits, cells, errorPrefix);
    co_return updated ? AccountChange::changed : AccountChange::failed;
}

QCoro::Task<ReadResult<QList<DataSender::UserMap>>>
SheetDbSender::fetchCompanyUsers(QString companyId)
{
    const QString errorPrefix = u"[SheetDB] fetchCompanyUsers error: "_s;
    const ReadResult<QList<QJsonObject>> rows = co_await readSheet(usersSheet, errorPrefix);
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    const auto companyUsers = [&company](const QList<QJsonObject> &found) {
        QList<UserMap> users;
        for (const QJsonObject &row : found) {
            if (company.isEmpty() || companyOfUser(row) == company)
                users.append(userMapOfSheetRow(row));
        }
        return users;
    };
    co_return rows.map(companyUsers);
}

QCoro::Task<ReadResult<QStringList>> SheetDbSender::fetchAllOrganizations()
{
    const QString errorPrefix = u"[SheetDB] fetchAllOrganizations error: "_s;
    const ReadResult<QList<QJsonObject>> rows = co_await readSheet(usersSheet, errorPrefix);
    const auto organisations = [](const QList<QJsonObject> &found) {
        QStringList companies;
        for (const QJsonObject &row : found) {
            const QString company = companyOfUser(row);
            if (!company.isEmpty())
                companies.append(company);
        }
        companies.sort();
        companies.removeDuplicates();
        return companies;
    };
    co_return rows.map(organisations);
}

QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
SheetDbSender::fetchCompanyProfile(QString companyId)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    if (company.isEmpty())
        co_return std::nullopt;
    const QString errorPrefix = u"[SheetDB] fetchCompanyProfile error: "_s;
    const ReadResult<QList<QJsonObject>> rows = co_await readSheet(companiesSheet, errorPrefix);
    if (!rows.ok())
        co_return rows.error();
    // A company without a row has the default profile.
    CompanyProfile profile;
    profile.companyId = company;
    if (const std::optional<QJsonObject> row = profileRowOf(*rows, company))
        profile = CompanyProfile::fromJson(*row);
    co_return std::optional(profile);
}

QCoro::Task<bool> SheetDbSender::saveCompanyProfile(CompanyProfile profile)
{
    const QString company = InputNormalizer::cleanCompanyId(profile.companyId);
    if (company.isEmpty())
        co_return false;
    QJsonObject row = profile.toJson();
    row.insert(u"companyId"_s, company);
    const QString errorPrefix = u"[SheetDB] saveCompanyProfile error: "_s;
    // A profile that cannot be read may still exist: appending then would hide the next save.
    const ReadResult<QList<QJsonObject>> rows = co_await readSheet(companiesSheet, errorPrefix);
    if (!rows.ok())
        co_return false;
    const std::optional<QJsonObject> stored = profileRowOf(*rows, company);
    if (!stored) {
        const WriteResult appended = co_await appendRow(companiesSheet, row, errorPrefix);
        co_return appended.stored;
    }
    // The row readers take is updated; any later row of the same company cell with it.
    const QString column = companyColumnOf(*stored);
    const QString storedCompany = JsonFields::text(*stored, column);
    const QJsonObject cells = replacementCells(*stored, row);
    const bool updated
        = co_await updateRows(companiesSheet, column, storedCompany, cells, errorPrefix);
    co_return updated;
}
