#pragma once

#include <QJsonObject>
#include <QString>

// The carrier that takes the container over at a handover (box 17 of the note). A
// default-constructed value is the empty next carrier.
struct CmrNextCarrier
{
    QString companyName;
    // The company's details such as address and VAT number.
    QString companyRequisites;
    QString truckPlate;
    QString driverFirstName;
    QString driverLastName;
    // The handover is announced but the next carrier's data are still to be confirmed.
    bool pending = false;

    [[nodiscard]] QJsonObject toJson() const;
    // Texts trimmed, the plate upper-cased; only a JSON true marks it pending.
    [[nodiscard]] static CmrNextCarrier fromJson(const QJsonObject &json);

    [[nodiscard]] QString driverFullName() const;
    // A company, plate or driver name is known (the requisites alone do not count).
    [[nodiscard]] bool hasIdentity() const;
    // The text of box 17.
    [[nodiscard]] QString toField17Text() const;

    friend bool operator==(const CmrNextCarrier &, const CmrNextCarrier &) = default;
};
