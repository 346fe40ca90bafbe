#pragma once

#include <QJsonObject>
#include <QString>

#include <array>

// A truck or a chassis of the rig: its licence plate and its board number (the fleet number on a
// sticker on its body).
struct RigUnit
{
    QString plate{};
    QString internal{};

    // Both numbers as typed or chosen, upper case and trimmed.
    void setValues(const QString &newPlate, const QString &newInternal);
    // A recognised plate, upper case and trimmed; a blank one changes nothing. Whether it was
    // taken.
    bool applyPlate(const QString &recognised);
    [[nodiscard]] bool isEmpty() const { return plate.isEmpty() && internal.isEmpty(); }

    friend bool operator==(const RigUnit &, const RigUnit &) = default;
};

// The rig's container or seal: one text, the numbers a dialog gives joined by ", ".
struct RigCargoNumber
{
    QString number{};

    // The number as typed or chosen, upper case and trimmed.
    void setPrimaryValue(const QString &value);
    void clearPrimary() { number.clear(); }
    // A recognised number: taken as setPrimaryValue does, unless it is blank.
    void applyValue(const QString &value);
    [[nodiscard]] bool isEmpty() const { return number.isEmpty(); }

    // The first of the numbers, upper case and trimmed; empty when the first is blank, whatever
    // follows it.
    [[nodiscard]] QString primaryValue() const;
    // Every number that is not blank, upper case and trimmed, joined by ", ".
    [[nodiscard]] QString allValues() const;

    friend bool operator==(const RigCargoNumber &, const RigCargoNumber &) = default;
};

// The six numbers of a driver's rig: the truck, the chassis, the container and its seal. Every
// record that carries the rig holds one; the stored forms keep the field names they always had.
struct RigNumbers
{
    RigUnit truck{};
    RigUnit chassis{};
    RigCargoNumber container{};
    RigCargoNumber seal{};

    friend bool operator==(const RigNumbers &, const RigNumbers &) = default;

    // These numbers, each blank one (empty after trimming) taken from the other rig.
    [[nodiscard]] RigNumbers completedFrom(const RigNumbers &other) const;

    // The keys of the stored forms, in the order numbers() gives the values.
    static constexpr std::array<QStringView, 6> jsonKeys{u"truckPlate",   u"truckInternal",
                                                         u"chassisPlate", u"chassisInternal",
                                                         u"containerNo",  u"sealNo"};
    // The six numbers in the order of jsonKeys, for a form that reads or writes them one by one.
    [[nodiscard]] std::array<QString *, 6> numbers();
    [[nodiscard]] std::array<const QString *, 6> numbers() const;

    // The camelCase keys of the local and the queued forms: truckPlate, truckInternal,
    // chassisPlate, chassisInternal, containerNo, sealNo.
    [[nodiscard]] QJsonObject toJson() const;
    // Never fails: a missing key or one that holds no text is empty.
    [[nodiscard]] static RigNumbers fromJson(const QJsonObject &json);
};
