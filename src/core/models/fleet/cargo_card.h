#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The driver's cargo card that identifies him and his company, issued on sign-in when he has
// none.
struct CargoCard
{
    QString cardNumber{};
    QString driverPhone{}; // digits
    QString driverName{};
    QString companyId{};
    std::optional<QDateTime> issuedAt{};
    std::optional<QDateTime> validUntil{};
    QString status = QStringLiteral("active");

    bool operator==(const CargoCard &) const = default;

    // The card with a new driver name and, where given, a new phone and company.
    [[nodiscard]] CargoCard copyWith(const QString &newDriverName,
                                     const std::optional<QString> &newDriverPhone = std::nullopt,
                                     const std::optional<QString> &newCompanyId
                                     = std::nullopt) const;

    // "issuedAt" and "validUntil" only when set.
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static CargoCard fromJson(const QJsonObject &json);

    // The number of a card made from the driver's phone: "CC" and its digits.
    [[nodiscard]] static QString numberFromPhone(const QString &phone);
};
