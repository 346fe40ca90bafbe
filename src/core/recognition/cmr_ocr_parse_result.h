#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// What a planning text or the text of a terminal paper yields for a CMR note: one text per
// box it can fill, the cargo numbers and the container's plate markings; '' where nothing was
// found.
struct CmrOcrParseResult
{
    QString sender; // box 1
    QString consignee; // box 2
    QString placeOfDelivery; // box 3
    QString placeAndDateTakingOver; // box 4
    QString attachedDocuments; // box 5
    QString marksAndNumbers; // box 6
    QString goodsDescription; // box 9
    QString grossWeightKg; // box 11
    QString packageCount; // box 7
    QString packingMethod; // box 8
    QString specialAgreements; // box 19
    QString truckPlate;
    QString chassisPlate;
    QString containerNo;
    QString sealNo;
    QString containerType;
    QString tareKg;
    QString maxGrossKg;
    QString payloadKg;
    QString cubatureM3;
    QString freightPayment; // box 14: "Franco", "Non-franco" or ''
    QString establishedAt; // box 21
    QString sourceText; // the text that was parsed

    bool operator==(const CmrOcrParseResult &) const = default;

    // Every field under its name.
    [[nodiscard]] QJsonObject toJson() const;
};

Q_DECLARE_METATYPE(CmrOcrParseResult)
