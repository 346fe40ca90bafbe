#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// One account of a company as the user management lists it.
struct CompanyUser
{
    QString phone{};
    // Whether the account record carries a display name at all (an empty one still counts).
    bool hasName = false;
    QString name{};
    // Canonical and distinct; driver when the record names none.
    QStringList roles{};
    QString linkedGroups{};

    // From an account record: "phone", "name", "role", "roles" (a role field that wins over
    // "role" when not blank) and "linked_groups".
    [[nodiscard]] static CompanyUser fromRecord(const QMap<QString, QString> &record);
    // "+", the phone and, when the record has a name, " · " and the name.
    [[nodiscard]] QString title() const;

    friend bool operator==(const CompanyUser &, const CompanyUser &) = default;
};
