/*
 * Converts CMR notes to backend rows and back. On the way out, fromDocument derives the keys from
 * the note and toUpsertRow writes them as columns beside a payload that holds the whole note. On
 * the way in, fromRow takes the note from the payload, or rebuilds a bare one from the columns,
 * and then lets the columns override the derived keys. Both directions share normalizeContainer
 * and resolveTripKey, so one note gets the same container and trip key either way.
 */
#include "cmr_cloud_record.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/json_fields.h"
#include "core/models/common/stored_values.h"

using namespace Qt::StringLiterals;

namespace {

// The payload may arrive as a JSON object or as text that holds one. Text that does not parse, or
// a value of another type, gives an empty object, so fromRow can still fall back to the columns.
QJsonObject payloadOf(const QJsonObject &row)
{
    const QJsonValue payload = row.value(u"payload");
    if (payload.isObject())
        return payload.toObject();
    if (payload.isString())
        return JsonFields::parseObject(payload.toString()).value_or(QJsonObject());
    return {};
}

// A row saved without its note still names the note's identity in its columns.
QJsonObject noteFromColumns(const QJsonObject &row)
{
    return {
        {u"cmrId"_s, StoredValues::textOrEmpty(row, u"cmr_id")},
        {u"driverId"_s, StoredValues::text(row, u"driver_phone").value_or(u"unknown"_s)},
        {u"companyId"_s, StoredValues::textOrEmpty(row, u"company_id")},
        {u"tripId"_s, StoredValues::textOrEmpty(row, u"trip_id")},
        {u"containerNo"_s, StoredValues::textOrEmpty(row, u"container_number")},
    };
}

// A stored name that should be text; another type is taken as absent rather than failing
// the row, since one odd row would otherwise fail the fetch of every note of the company.
std::optional<QString> trimmedString(const QJsonObject &object, QStringView key)
{
    const std::optional<QString> value = JsonFields::optionalString(object, key);
    return value ? std::optional<QString>(value->trimmed()) : std::nullopt;
}

std::optional<QString> firstOf(std::optional<QString> first, const std::optional<QString> &second)
{
    // Presence decides, not content: a blank text that trimmedString has trimmed to nothing is
    // still present and wins over the second value.
    return first ? first : second;
}

} // namespace

QString CmrCloudRecord::normalizeContainer(const QString &container)
{
    return container.trimmed().toUpper();
}

QString CmrCloudRecord::resolveTripKey(const CmrDocument &document)
{
    const QString trip = document.tripId.trimmed();
    // The prefix keeps notes without a trip apart: note "a7" gets the key "cmr:a7", while an empty
    // key would make two such notes on one container look like the same row.
    return trip.isEmpty() ? u"cmr:"_s + document.cmrId : trip;
}

CmrCloudRecord CmrCloudRecord::fromDocument(CmrBlankKind blankKind, const CmrDocument &document,
                                            const QString &ownerPhone, CmrDocStatus status,
                                            const QDateTime &savedAt)
{
    const QString phone = ownerPhone.trimmed();
    return {
        .companyId = document.companyId,
        .containerNumber = normalizeContainer(document.effectiveLinkedContainer()),
        .tripId = resolveTripKey(document),
        .cmrId = document.cmrId,
        .status = status,
        .blankKind = blankKind,
        .document = document,
        .updatedAt = savedAt,
        .driverPhone = phone.isEmpty() ? document.driverId : phone,
    };
}

QJsonObject CmrCloudRecord::toUpsertRow() const
{
    const QString phone = driverPhone.trimmed();
    // The fields are public and may have been filled without fromDocument, so empty keys are
    // derived again here and the container is normalised once more: " abcu1234567 " is stored as
    // "ABCU1234567". The company id is lower-cased only at this point.
    return {
        {u"company_id"_s, companyId.trimmed().toLower()},
        {u"container_number"_s,
         normalizeContainer(containerNumber.isEmpty() ? document.effectiveLinkedContainer()
                                                      : containerNumber)},
        {u"trip_id"_s, tripId.isEmpty() ? resolveTripKey(document) : tripId},
        {u"cmr_id"_s, document.cmrId},
        {u"status"_s, enumName(status)},
        {u"blank_kind"_s, enumName(blankKind)},
        {u"driver_phone"_s, phone},
        {u"payload"_s,
         QJsonObject{
             {u"blankKind"_s, enumName(blankKind)},
             {u"ownerPhone"_s, phone},
             {u"document"_s, document.toJson()},
         }},
        {u"updated_at"_s, JsonFields::dateTimeText(updatedAt.toUTC())},
    };
}

std::optional<CmrCloudRecord> CmrCloudRecord::fromRow(const QJsonObject &row, const QDateTime &now,
                                                      QString *errorMessage)
{
    const QJsonObject payload = payloadOf(row);
    QJsonObject note = payload.value(u"document").toObject();
    // Without a note in the payload and without a cmr_id there is nothing to rebuild from; the
    // empty note then goes on to fromJson, which refuses it and fills in the error.
    if (note.isEmpty() && StoredValues::text(row, u"cmr_id"))
        note = noteFromColumns(row);
    const std::optional<CmrDocument> document = CmrDocument::fromJson(note, now, errorMessage);
    if (!document)
        return std::nullopt;

    const auto column = [&row](QStringView key) { return StoredValues::text(row, key); };
    // The blank kind is the exception to the columns' precedence: the payload is asked first and
    // the column second. The status comes from its column alone. The document is kept as read, so
    // its own trip or container may differ from the record's when a column says otherwise.
    return CmrCloudRecord{
        .companyId = column(u"company_id").value_or(document->companyId),
        .containerNumber = normalizeContainer(
            column(u"container_number").value_or(document->effectiveLinkedContainer())),
        .tripId = column(u"trip_id").value_or(resolveTripKey(*document)),
        .cmrId = column(u"cmr_id").value_or(document->cmrId),
        .status = CmrDocStatuses::fromCode(column(u"status")),
        .blankKind = CmrBlankKinds::fromStored(
            firstOf(trimmedString(payload, u"blankKind"), trimmedString(row, u"blank_kind"))),
        .document = *document,
        .updatedAt
        = JsonFields::parseDateTime(column(u"updated_at").value_or(QString())).value_or(now),
        .driverPhone = firstOf(column(u"driver_phone"), trimmedString(payload, u"ownerPhone"))
                           .value_or(document->driverId),
    };
}
