#pragma once

#include "cmr_leg_times.h"
#include "cmr_next_carrier.h"

#include "core/models/trips/rig_numbers.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// One CMR consignment note of one container transport: the texts of its boxes (the box
// number is noted beside each), the vehicles and container, the carrier data, the next
// carrier of a handover and the times of the container's legs. Box 16 (carrier) is
// composed from the card number and the carrier and driver fields.
struct CmrDocument
{
    // Required: a note is never stored without them.
    QString cmrId;
    QString driverId;
    QString companyId;
    QString tripId;
    QDateTime capturedAt; // stamped by whoever starts the note, from its clock
    QString sender; // 1
    QString consignee; // 2
    QString placeOfDelivery; // 3
    QString placeAndDateTakingOver; // 4
    QString attachedDocuments; // 5
    QString marksAndNumbers; // 6
    QString goodsDescription; // 9
    QString grossWeightKg; // 11
    QString packageCount; // 7
    QString packingMethod; // 8
    QString statisticalNumber; // 10
    QString volumeM3; // 12
    QString senderInstructions; // 13, also holds the leg-times block
    QString freightPayment; // 14
    QString reimbursement; // 15
    QString successiveCarriers; // 17
    QString carrierReservations; // 18
    QString specialAgreements; // 19
    QString charges; // 20
    QString establishedAt; // 21
    QString senderSignature; // 22
    QString carrierSignature; // 23
    QString goodsReceived; // 24
    RigNumbers rig;
    // Where the note was started: latitude, ", " and longitude.
    QString coordinates;
    // The recognised text of the photos and planning texts the note was filled from.
    QString rawOcrText;
    QString cardNumber; // 16
    QString carrierName; // 16
    QString carrierAddress; // 16
    QString carrierVat; // 16
    QString driverName; // 16
    // The container the note is filed under, when it differs from the rig's.
    QString linkedContainerNo;
    CmrNextCarrier nextCarrier; // 17
    CmrLegTimes legTimes;

    static constexpr QStringView missingIdentityError
        = u"CmrDocument.fromJson: missing cmrId/driverId/companyId";

    // Fields left out of a designated initializer are not changed.
    struct Changes
    {
        std::optional<QString> tripId{};
        std::optional<QString> sender{};
        std::optional<QString> consignee{};
        std::optional<QString> placeOfDelivery{};
        std::optional<QString> placeAndDateTakingOver{};
        std::optional<QString> attachedDocuments{};
        std::optional<QString> marksAndNumbers{};
        std::optional<QString> goodsDescription{};
        std::optional<QString> grossWeightKg{};
        std::optional<QString> packageCount{};
        std::optional<QString> packingMethod{};
        std::optional<QString> statisticalNumber{};
        std::optional<QString> volumeM3{};
        std::optional<QString> senderInstructions{};
        std::optional<QString> freightPayment{};
        std::optional<QString> reimbursement{};
        std::optional<QString> successiveCarriers{};
        std::optional<QString> carrierReservations{};
        std::optional<QString> specialAgreements{};
        std::optional<QString> charges{};
        std::optional<QString> establishedAt{};
        std::optional<QString> senderSignature{};
        std::optional<QString> carrierSignature{};
        std::optional<QString> goodsReceived{};
        std::optional<RigUnit> truck{};
        std::optional<RigUnit> chassis{};
        std::optional<RigCargoNumber> container{};
        std::optional<RigCargoNumber> seal{};
        std::optional<QString> rawOcrText{};
        std::optional<QString> linkedContainerNo{};
        std::optional<CmrNextCarrier> nextCarrier{};
        std::optional<CmrLegTimes> legTimes{};
    };
    // Identity, start time and place, and the carrier and driver data are kept.
    [[nodiscard]] CmrDocument copyWith(const Changes &changes) const;

    // Every field, always.
    [[nodiscard]] QJsonObject toJson() const;
    // Texts trimmed; a missing or unreadable start time becomes now. Nullopt, with
    // missingIdentityError in errorMessage, when the id, driver or company is empty.
    [[nodiscard]] static std::optional<CmrDocument>
    fromJson(const QJsonObject &json, const QDateTime &now, QString *errorMessage = nullptr);

    // The container the note is filed under everywhere (draft keys, cloud rows, event
    // log): the linked container, else the container number; trimmed and upper case.
    [[nodiscard]] QString effectiveLinkedContainer() const;

    friend bool operator==(const CmrDocument &, const CmrDocument &) = default;
};

Q_DECLARE_METATYPE(CmrDocument)
