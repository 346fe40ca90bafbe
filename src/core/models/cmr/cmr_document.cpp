/*
 * Copies, writes and reads a CMR note through one table that ties each text field to its JSON key
 * and to its optional change. copyWith, toJson and fromJson all walk that table, so a plain text
 * field needs one row there and no code of its own. The rig, the capture time, the next carrier
 * and the leg times are not plain texts and are handled by hand, so a new field of that sort has
 * to be added to each method it concerns. A note without its id, driver or company is not read at
 * all.
 */
#include "cmr_document.h"

#include "core/models/common/json_fields.h"
#include "core/models/common/stored_values.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

using Change = std::optional<QString> CmrDocument::Changes::*;

// One row of the table, using pointers to members so that the same row works on any note:
// "document.*item.field" reaches the text in that document.
struct CmrTextField
{
    // A view is enough because the keys are string literals, which live as long as the program.
    QStringView key;
    QString CmrDocument::*field = nullptr;
    // Null for the fields a copy always keeps.
    Change change = nullptr;
};

using D = CmrDocument;
using C = CmrDocument::Changes;

// The keys are the stored format: if one is renamed, notes saved earlier read that field as empty.
// A text member without a row is neither written nor read, although copyWith still keeps it.
constexpr std::array textFields{
    CmrTextField{u"cmrId", &D::cmrId, nullptr},
    CmrTextField{u"driverId", &D::driverId, nullptr},
    CmrTextField{u"companyId", &D::companyId, nullptr},
    CmrTextField{u"tripId", &D::tripId, &C::tripId},
    CmrTextField{u"sender", &D::sender, &C::sender},
    CmrTextField{u"consignee", &D::consignee, &C::consignee},
    CmrTextField{u"placeOfDelivery", &D::placeOfDelivery, &C::placeOfDelivery},
    CmrTextField{u"placeAndDateTakingOver", &D::placeAndDateTakingOver, &C::placeAndDateTakingOver},
    CmrTextField{u"attachedDocuments", &D::attachedDocuments, &C::attachedDocuments},
    CmrTextField{u"marksAndNumbers", &D::marksAndNumbers, &C::marksAndNumbers},
    CmrTextField{u"goodsDescription", &D::goodsDescription, &C::goodsDescription},
    CmrTextField{u"grossWeightKg", &D::grossWeightKg, &C::grossWeightKg},
    CmrTextField{u"packageCount", &D::packageCount, &C::packageCount},
    CmrTextField{u"packingMethod", &D::packingMethod, &C::packingMethod},
    CmrTextField{u"statisticalNumber", &D::statisticalNumber, &C::statisticalNumber},
    CmrTextField{u"volumeM3", &D::volumeM3, &C::volumeM3},
    CmrTextField{u"senderInstructions", &D::senderInstructions, &C::senderInstructions},
    CmrTextField{u"freightPayment", &D::freightPayment, &C::freightPayment},
    CmrTextField{u"reimbursement", &D::reimbursement, &C::reimbursement},
    CmrTextField{u"successiveCarriers", &D::successiveCarriers, &C::successiveCarriers},
    CmrTextField{u"carrierReservations", &D::carrierReservations, &C::carrierReservations},
    CmrTextField{u"specialAgreements", &D::specialAgreements, &C::specialAgreements},
    CmrTextField{u"charges", &D::charges, &C::charges},
    CmrTextField{u"establishedAt", &D::establishedAt, &C::establishedAt},
    CmrTextField{u"senderSignature", &D::senderSignature, &C::senderSignature},
    CmrTextField{u"carrierSignature", &D::carrierSignature, &C::carrierSignature},
    CmrTextField{u"goodsReceived", &D::goodsReceived, &C::goodsReceived},
    CmrTextField{u"coordinates", &D::coordinates, nullptr},
    CmrTextField{u"rawOcrText", &D::rawOcrText, &C::rawOcrText},
    CmrTextField{u"cardNumber", &D::cardNumber, nullptr},
    CmrTextField{u"carrierName", &D::carrierName, nullptr},
    CmrTextField{u"carrierAddress", &D::carrierAddress, nullptr},
    CmrTextField{u"carrierVat", &D::carrierVat, nullptr},
    CmrTextField{u"driverName", &D::driverName, nullptr},
    CmrTextField{u"linkedContainerNo", &D::linkedContainerNo, &C::linkedContainerNo},
};

} // namespace

CmrDocument CmrDocument::copyWith(const Changes &changes) const
{
    // Starting from a full copy keeps whatever the table and the lines below do not touch, such as
    // the note's id and capture time.
    CmrDocument copy = *this;
    for (const CmrTextField &item : textFields) {
        // An unset change keeps the old text, while a set but empty one clears it: with sender
        // "Acme", an empty text in changes.sender gives "" and an unset one leaves "Acme". The
        // null check is needed because following a null member pointer is undefined behaviour.
        if (item.change)
            copy.*item.field = (changes.*item.change).value_or(this->*item.field);
    }
    // The rig is assigned as a whole, so each part has to be named; one left out would fall back
    // to its default instead of keeping the note's value.
    copy.rig = {.truck = changes.truck.value_or(rig.truck),
                .chassis = changes.chassis.value_or(rig.chassis),
                .container = changes.container.value_or(rig.container),
                .seal = changes.seal.value_or(rig.seal)};
    copy.nextCarrier = changes.nextCarrier.value_or(nextCarrier);
    copy.legTimes = changes.legTimes.value_or(legTimes);
    return copy;
}

QJsonObject CmrDocument::toJson() const
{
    // The rig's keys lie at the top level beside the note's own, which is where fromJson looks for
    // them. insert replaces an existing key, so a text field must not share a key with the rig.
    QJsonObject json = rig.toJson();
    for (const CmrTextField &item : textFields)
        json.insert(item.key.toString(), this->*item.field);
    json.insert(u"capturedAt"_s, JsonFields::dateTimeText(capturedAt));
    json.insert(u"nextCarrier"_s, nextCarrier.toJson());
    json.insert(u"legTimes"_s, legTimes.toJson());
    return json;
}

std::optional<CmrDocument> CmrDocument::fromJson(const QJsonObject &json, const QDateTime &now,
                                                 QString *errorMessage)
{
    CmrDocument document;
    for (const CmrTextField &item : textFields)
        document.*item.field = StoredValues::textOrEmpty(json, item.key).trimmed();
    // The rig's numbers read as the note's own texts do: any scalar as text, trimmed.
    const auto rigNumbers = document.rig.numbers();
    // Key and pointer are paired by index alone, so numbers() has to list the rig's texts in the
    // order of jsonKeys and be at least as long.
    for (std::size_t i = 0; i < RigNumbers::jsonKeys.size(); ++i)
        *rigNumbers[i] = StoredValues::textOrEmpty(json, RigNumbers::jsonKeys[i]).trimmed();
    // The texts are already trimmed, so an id made of blanks counts as missing. Other fields may
    // be empty without failing the note.
    if (document.cmrId.isEmpty() || document.driverId.isEmpty() || document.companyId.isEmpty()) {
        if (errorMessage)
            *errorMessage = missingIdentityError.toString();
        return std::nullopt;
    }
    // A missing or unreadable capture time falls back to the caller's now, so reading the same
    // note again later can give another time.
    document.capturedAt
        = JsonFields::parseDateTime(StoredValues::textOrEmpty(json, u"capturedAt")).value_or(now);
    // toObject gives an empty object when the key is missing or holds another type, so older or
    // partial notes reach these readers too.
    document.nextCarrier = CmrNextCarrier::fromJson(json.value(u"nextCarrier").toObject());
    document.legTimes = CmrLegTimes::fromJson(json.value(u"legTimes").toObject());
    return document;
}

QString CmrDocument::effectiveLinkedContainer() const
{
    // A linked number that is not blank wins over the rig's: linked " abcu1 " with rig "XYZU2"
    // gives "ABCU1", and a blank link gives "XYZU2". When both are blank the result is empty.
    const QString linked = linkedContainerNo.trimmed();
    return (linked.isEmpty() ? rig.container.number.trimmed() : linked).toUpper();
}
