/*
 * Lays a parse result out as a flat JSON object with one string entry per field.
 */
#include "cmr_ocr_parse_result.h"

using namespace Qt::StringLiterals;

QJsonObject CmrOcrParseResult::toJson() const
{
    // The keys are written by hand, so a field added to the struct shows up here only when a pair
    // is added too. Empty fields stay in the object as empty strings, and weights and counts go
    // out as text, not as numbers.
    return {
        {u"sender"_s, sender},
        {u"consignee"_s, consignee},
        {u"placeOfDelivery"_s, placeOfDelivery},
        {u"placeAndDateTakingOver"_s, placeAndDateTakingOver},
        {u"attachedDocuments"_s, attachedDocuments},
        {u"marksAndNumbers"_s, marksAndNumbers},
        {u"goodsDescription"_s, goodsDescription},
        {u"grossWeightKg"_s, grossWeightKg},
        {u"packageCount"_s, packageCount},
        {u"packingMethod"_s, packingMethod},
        {u"specialAgreements"_s, specialAgreements},
        {u"truckPlate"_s, truckPlate},
        {u"chassisPlate"_s, chassisPlate},
        {u"containerNo"_s, containerNo},
        {u"sealNo"_s, sealNo},
        {u"containerType"_s, containerType},
        {u"tareKg"_s, tareKg},
        {u"maxGrossKg"_s, maxGrossKg},
        {u"payloadKg"_s, payloadKg},
        {u"cubatureM3"_s, cubatureM3},
        {u"freightPayment"_s, freightPayment},
        {u"establishedAt"_s, establishedAt},
        {u"sourceText"_s, sourceText},
    };
}
