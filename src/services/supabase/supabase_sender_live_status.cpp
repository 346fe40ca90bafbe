// One current status per driver: the `live_status` table.
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "supabase_sender.h"

using namespace Qt::StringLiterals;

namespace {

const QString liveStatusTable = u"live_status"_s;
// Columns an older schema may lack.
const QStringList optionalColumns = {u"last_action"_s, u"address_gps"_s};
// A status is one per driver id within its company.
const QString statusKey = u"company_id,driver_phone"_s;

// Phone digits to display names of every user; a later row of the same digits wins.
QHash<QString, QString> userNamesByPhone(const QList<QJsonObject> &users)
{
    QHash<QString, QString> names;
    for (const QJsonObject &user : users) {
        const QString digits
            = InputNormalizer::cleanPhone(JsonFields::text(user, u"phone").trimmed());
        const QString name = JsonFields::text(user, u"display_name").trimmed();
        if (!digits.isEmpty() && !name.isEmpty())
            names.insert(digits, name);
    }
    return names;
}

} // namespace

QCoro::Task<WriteResult> SupabaseSender::pushLiveStatus(LiveDriverStatus status)
{
    const WriteResult result = co_await _postTableWithOptional(liveStatusTable, status.toRow(now()),
                                                               optionalColumns, true, statusKey);
    co_return result;
}

QCoro::Task<ReadResult<QList<LiveDriverStatus>>>
SupabaseSender::fetchLiveStatuses(LiveStatusQuery query)
{
    QSet<QString> allowed{InputNormalizer::cleanCompanyId(query.companyId).toLower()};
    for (const QString &additional : std::as_const(query.additionalCompanyIds))
        allowed.insert(InputNormalizer::cleanCompanyId(additional).toLower());

    // Without the users the statuses only lack the names they do not carry themselves.
    const QString usersTable = u"users"_s;
    const QString userColumns = u"select=phone,display_name"_s;
    const ReadResult<QList<QJsonObject>> users = co_await _get(usersTable, userColumns);
    const QHash<QString, QString> names = userNamesByPhone(users.valueOr({}));

    const QString allColumns = u"select=*"_s;
    const ReadResult<QList<QJsonObject>> rows = co_await _get(liveStatusTable, allColumns);
    if (!rows.ok())
        co_return rows.error();
    QList<LiveDriverStatus> statuses;
    for (const QJsonObject &row : *rows) {
        LiveDriverStatus status = LiveDriverStatus::fromRow(row, now());
        if (!query.includeAllCompanies && !allowed.contains(status.companyId.toLower()))
            continue;
        if (!status.driverId.startsWith(u"pc:"_s) && status.driverName.trimmed().isEmpty())
            status.driverName = names.value(InputNormalizer::cleanPhone(status.driverId.trimmed()),
                                            status.driverName);
        statuses.append(std::move(status));
    }
    std::stable_sort(statuses.begin(), statuses.end(),
                     [](const auto &a, const auto &b) { return a.updatedAt > b.updatedAt; });
    co_return statuses;
}
