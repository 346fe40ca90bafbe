#include "cmr_document.h"

#include "core/models/common/json_fields.h"
#include "core/models/common/stored_values.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

using Change = std::optional<QString> CmrDocument::Changes::*;

struct TextField
{
    QStringView key;
    QString CmrDocument::*field;
    // Null for the fields a copy always keeps.
    Change change;
};

using D = CmrDocument;
using C = CmrDocument::Changes;

constexpr std::array textFields{
    TextField{u"cmrId", &D::cmrId, nullptr},
    TextField{u"driverId", &D::driverId, nullptr},
    TextField{u"companyId", &D::companyId, nullptr},
    TextField{u"tripId", &D::tripId, &C::tripId},
    TextField{u"sender", &D::sender, &C::sender},
    TextField{u"consignee", &D::consignee, &C::consignee},
    TextField{u"placeOfDelivery", &D::placeOfDelivery, &C::placeOfDelivery},
    TextField{u"placeAndDateTakingOver", &D::placeAndDateTakingOver, &C::placeAndDateTakingOver},
    TextField{u"attachedDocuments", &D::attachedDocuments, &C::attachedDocuments},
    TextField{u"marksAndNumbers", &D::marksAndNumbers, &C::marksAndNumbers},
    TextField{u"goodsDescription", &D::goodsDescription, &C::goodsDescription},
    TextField{u"grossWeightKg", &D::grossWeightKg, &C::grossWeightKg},
    TextField{u"packageCount", &D::packageCount, &C::packageCount},
    TextField{u"packingMethod", &D::packingMethod, &C::packingMethod},
    TextField{u"statisticalNumber", &D::statisticalNumber, &C::statisticalNumber},
    TextField{u"volumeM3", &D::volumeM3, &C::volumeM3},
    TextField{u"senderInstructions", &D::senderInstructions, &C::senderInstructions},
    TextField{u"freightPayment", &D::freightPayment, &C::freightPayment},
    TextField{u"reimbursement", &D::reimbursement, &C::reimbursement},
    TextField{u"successiveCarriers", &D::successiveCarriers, &C::successiveCarriers},
    TextField{u"carrierReservations", &D::carrierReservations, &C::carrierReservations},
    TextField{u"specialAgreements", &D::specialAgreements, &C::specialAgreements},
    TextField{u"charges", &D::charges, &C::charges},
    TextField{u"establishedAt", &D::establishedAt, &C::establishedAt},
    TextField{u"senderSignature", &D::senderSignature, &C::senderSignature},
    TextField{u"carrierSignature", &D::carrierSignature, &C::carrierSignature},
    TextField{u"goodsReceived", &D::goodsReceived, &C::goodsReceived},
    TextField{u"truckPlate", &D::truckPlate, &C::truckPlate},
    TextField{u"truckInternal", &D::truckInternal, &C::truckInternal},
    TextField{u"chassisPlate", &D::chassisPlate, &C::chassisPlate},
    TextField{u"chassisInternal", &D::chassisInternal, &C::chassisInternal},
    TextField{u"containerNo", &D::containerNo, &C::containerNo},
    TextField{u"sealNo", &D::sealNo, &C::sealNo},
    TextField{u"coordinates", &D::coordinates, nullptr},
    TextField{u"rawOcrText", &D::rawOcrText, &C::rawOcrText},
    TextField{u"cardNumber", &D::cardNumber, nullptr},
    TextField{u"carrierName", &D::carrierName, nullptr},
    TextField{u"carrierAddress", &D::carrierAddress, nullptr},
    TextField{u"carrierVat", &D::carrierVat, nullptr},
    TextField{u"driverName", &D::driverName, nullptr},
    TextField{u"linkedContainerNo", &D::linkedContainerNo, &C::linkedContainerNo},
};

} // namespace

CmrDocument CmrDocument::copyWith(const Changes &changes) const
{
    CmrDocument copy = *this;
    for (const TextField &item : textFields) {
        if (item.change)
            copy.*item.field = (changes.*item.change).value_or(this->*item.field);
    }
    copy.nextCarrier = changes.nextCarrier.value_or(nextCarrier);
    copy.legTimes = changes.legTimes.value_or(legTimes);
    return copy;
}

QJsonObject CmrDocument::toJson() const
{
    QJsonObject json;
    for (const TextField &item : textFields)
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
    for (const TextField &item : textFields)
        document.*item.field = StoredValues::textOrEmpty(json, item.key).trimmed();
    if (document.cmrId.isEmpty() || document.driverId.isEmpty() || document.companyId.isEmpty()) {
        if (errorMessage)
            *errorMessage = missingIdentityError.toString();
        return std::nullopt;
    }
    document.capturedAt
        = JsonFields::parseDateTime(StoredValues::textOrEmpty(json, u"capturedAt")).value_or(now);
    document.nextCarrier = CmrNextCarrier::fromJson(json.value(u"nextCarrier").toObject());
    document.legTimes = CmrLegTimes::fromJson(json.value(u"legTimes").toObject());
    return document;
}

QString CmrDocument::effectiveLinkedContainer() const
{
    const QString linked = linkedContainerNo.trimmed();
    return (linked.isEmpty() ? containerNo.trimmed() : linked).toUpper();
}
