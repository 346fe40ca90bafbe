// The company profile: one `companies` row per organisation.
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "services/rest/postgrest_filter.h"
#include "services/rest/supabase_logging.h"
#include "supabase_sender.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// Reads and writes a company's single profile row through the PostgREST backend. One mapper builds
// the row from a profile, the other builds the profile from a row, and the helpers bring the
// company id to one spelling and JSON columns to text. A read gives default settings when the
// company has no row. A save checks the JSON texts, looks the row up, patches it when it exists
// and otherwise upserts it. When the patch succeeds only without the chat settings, the save
// answers false although the other settings were written.
const QString companiesTable = u"companies"_s;
// The mapper writes this column and the save may take it out again for a second attempt, so both
// must use the same name.
const QString chatConfigColumn = u"chat_config"_s;
// Columns an older schema may lack.
const QStringList legalDataColumns = {u"reg_no"_s, u"bank_details"_s, u"country"_s, u"phone"_s};

// Lower case is added to the shared cleaning because an eq filter is case-sensitive: ids that
// differ only by case must reach the same row.
QString normalisedCompany(const QString &companyId)
{
    return InputNormalizer::cleanCompanyId(companyId).toLower();
}

// Expects an id that normalisedCompany has already treated, since the stored ids have that form.
QString companyFilter(const QString &companyId)
{
    return PostgrestFilter::eq(u"company_id"_s, companyId);
}

// A string comes back without JSON quotes, so a text column is not encoded a second time. A list
// or an object becomes one line of JSON, and null or a missing value becomes empty text.
QString compactText(const QJsonValue &value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    if (value.isDouble())
        return QString::number(value.toDouble());
    return {};
}

// The stored rules keep their own text: a text column gives back exactly what was saved (the
// versioned envelope included). A column that holds JSON gives a list as its text and a single
// object as a list holding it.
QString reportRulesText(const QJsonValue &value)
{
    // For example, a stored object {"id":1} is read as the list text [{"id":1}].
    if (value.isObject())
        return compactText(QJsonArray{value});
    return compactText(value);
}

// Accepts a list as well as an object. Qt reports an error for empty text, so the save lets blank
// rules through before it asks here.
bool isValidJson(const QString &text)
{
    QJsonParseError error;
    QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

} // namespace

QJsonObject SupabaseSender::_companyToDb(const CompanyProfile &profile, const QDateTime &savedAt)
{
    // Blank rules are written as an empty list, so a save without rules clears the ones stored
    // before.
    QJsonObject row{
        {u"company_id"_s, normalisedCompany(profile.companyId)},
        {u"legal_name"_s, profile.legalName},
        {u"address"_s, profile.address},
        {u"vat_id"_s, profile.vatId},
        {u"reg_no"_s, profile.regNo},
        {u"bank_details"_s, profile.bankDetails},
        {u"country"_s, profile.country},
        {u"phone"_s, profile.phone},
        {u"preferred_messenger"_s, profile.preferredMessenger},
        {u"planner_whatsapp"_s, profile.plannerWhatsApp},
        {u"owner_whatsapp"_s, profile.ownerWhatsApp},
        {u"planner_email"_s, profile.plannerEmail},
        {u"owner_email"_s, profile.ownerEmail},
        {u"report_shift"_s, profile.reportShift},
        {u"report_trip"_s, profile.reportTrip},
        {u"report_gate"_s, profile.reportGate},
        {u"report_rules"_s,
         profile.reportRulesJson.trimmed().isEmpty() ? u"[]"_s : profile.reportRulesJson},
        {u"report_delivery"_s, ReportDeliveryModes::id(profile.reportDelivery)},
        {u"updated_at"_s, JsonFields::localIsoMicrosText(savedAt)}};
    // Blank chat settings leave the column out of the row, so a patch does not touch the stored
    // ones. Text that is not an object would become an empty object here, which is why the save
    // checks it first.
    if (!profile.chatConfigJson.trimmed().isEmpty())
        row.insert(chatConfigColumn,
                   QJsonDocument::fromJson(profile.chatConfigJson.toUtf8()).object());
    return row;
}

CompanyProfile SupabaseSender::_companyFromDb(const QJsonObject &row, const QString &companyId)
{
    CompanyProfile profile;
    profile.companyId = JsonFields::text(row, u"company_id", companyId);
    profile.legalName = JsonFields::text(row, u"legal_name");
    profile.address = JsonFields::text(row, u"address");
    profile.vatId = JsonFields::text(row, u"vat_id");
    profile.regNo = JsonFields::text(row, u"reg_no");
    profile.bankDetails = JsonFields::text(row, u"bank_details");
    profile.country = JsonFields::text(row, u"country");
    profile.phone = JsonFields::text(row, u"phone");
    profile.preferredMessenger = JsonFields::text(row, u"preferred_messenger", u"whatsapp"_s);
    profile.plannerWhatsApp = JsonFields::text(row, u"planner_whatsapp");
    profile.ownerWhatsApp = JsonFields::text(row, u"owner_whatsapp");
    profile.plannerEmail = JsonFields::text(row, u"planner_email");
    profile.ownerEmail = JsonFields::text(row, u"owner_email");
    // The three report switches count as on when the column is missing, null or not a boolean.
    profile.reportShift = row.value(u"report_shift").toBool(true);
    profile.reportTrip = row.value(u"report_trip").toBool(true);
    profile.reportGate = row.value(u"report_gate").toBool(true);
    profile.reportRulesJson = reportRulesText(row.value(u"report_rules"));
    profile.reportDelivery
        = ReportDeliveryModes::fromId(JsonFields::optionalText(row, u"report_delivery"));
    profile.chatConfigJson = compactText(row.value(chatConfigColumn));
    return profile;
}

QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
SupabaseSender::fetchCompanyProfile(QString companyId)
{
    const QString id = normalisedCompany(companyId);
    const QString query = PostgrestFilter::join(
        {companyFilter(id), PostgrestFilter::select({u"*"_s}), PostgrestFilter::limit(1)});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(companiesTable, query);
    if (!rows.ok())
        co_return rows.error();
    // A company without a row has the default profile.
    CompanyProfile profile;
    // The id is set here for the case without a row; with a row the whole profile is replaced
    // below.
    profile.companyId = id;
    if (!rows->isEmpty())
        profile = _companyFromDb(rows->first(), id);
    co_return std::optional(profile);
}

QCoro::Task<bool> SupabaseSender::saveCompanyProfile(CompanyProfile profile)
{
    // Both texts are checked before the first request, so a refused profile changes nothing in the
    // backend.
    const bool rulesReadable
        = profile.reportRulesJson.trimmed().isEmpty() || isValidJson(profile.reportRulesJson);
    // The chat settings must be an object: a list is valid JSON too, but the mapper would turn it
    // into an empty object.
    const bool chatReadable = profile.chatConfigJson.trimmed().isEmpty()
        || QJsonDocument::fromJson(profile.chatConfigJson.toUtf8()).isObject();
    if (!rulesReadable || !chatReadable) {
        qCWarning(lcSupabase).noquote()
            << u"[Supabase] company profile not saved: its rules or chat configuration are not JSON"_s;
        co_return false;
    }
    const QString id = normalisedCompany(profile.companyId);
    const QJsonObject row = _companyToDb(profile, now());
    const QString filter = companyFilter(id);
    // One column and one row are enough to learn whether the company is already stored.
    const QString existsQuery = PostgrestFilter::join(
        {filter, PostgrestFilter::select({u"company_id"_s}), PostgrestFilter::limit(1)});
    // A row the lookup could not tell of is written by the upsert below.
    const ReadResult<QList<QJsonObject>> existing = co_await _get(companiesTable, existsQuery);
    if (existing.ok() && !existing->isEmpty()) {
        const bool updated
            = co_await _patchWithOptional(companiesTable, filter, row, legalDataColumns);
        if (updated)
            co_return true;
        // Without chat settings in the row the second patch would only repeat the first, so it is
        // skipped.
        if (row.contains(chatConfigColumn)) {
            QJsonObject withoutChat = row;
            withoutChat.remove(chatConfigColumn);
            const bool updatedWithoutChat = co_await _patchWithOptional(
                companiesTable, filter, withoutChat, legalDataColumns);
            // The other settings are kept, but the chat settings asked for are not: the
            // caller must not tell the user the profile was saved.
            if (updatedWithoutChat) {
                qCDebug(lcSupabase).noquote()
                    << u"[Supabase] company saved without chat_config (column missing?)"_s;
                co_return false;
            }
        }
    }
    // Reached when no row was found, when the lookup failed, or when the patches failed. The full
    // row is sent again, chat settings included.
    const bool upsert = true;
    const WriteResult inserted
        = co_await _postTableWithOptional(companiesTable, row, legalDataColumns, upsert);
    co_return inserted.stored;
}
