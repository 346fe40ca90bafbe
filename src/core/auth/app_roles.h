#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

// The one vocabulary of roles. Sign-in, user administration and backend rows deliver role
// texts in many spellings; matching rules map each to one of six canonical names ("Logistics
// Planner" and "Senior Dispatcher" are planners, "Yard Staff Lead" is location staff). The two
// roles that grant administration take only their exact spellings: a text that merely resembles
// one ("SUPERVISOR", "co-owner assistant") keeps its cleaned form, ranks 0 and grants nothing.
class AppRoles
{
public:
    static constexpr QStringView superAdmin = u"superadmin";
    static constexpr QStringView groupAdmin = u"group_admin";
    static constexpr QStringView planner = u"planner";
    static constexpr QStringView mechanic = u"mechanic";
    static constexpr QStringView locationStaff = u"location_staff";
    static constexpr QStringView driver = u"driver";

    // Trimmed, lower case, blanks as "_"; an empty text is the driver. The first matching rule
    // gives the canonical name, a text no rule takes its cleaned form. Never empty.
    [[nodiscard]] static QString canonical(QStringView text);
    // The roles of a user record: the roles field when it holds text, else the single role
    // field, else the driver alone. Never empty.
    [[nodiscard]] static QStringList parseField(QStringView role, QStringView rolesField);
    // Each role once, canonical, in the order first seen, joined with "," as the backend
    // stores it; an empty list is the driver.
    [[nodiscard]] static QString encode(const QStringList &roles);
    // 100 for the super-admin down to 20 for the driver; 0 for a name that is no role.
    [[nodiscard]] static int priorityRank(QStringView role);
    // The canonical form of the first role of the highest rank; the driver for an empty list.
    [[nodiscard]] static QString highest(const QStringList &roles);
    // The translated label of each canonical role.
    [[nodiscard]] static QMap<QString, QString> labels();
    // The translated label of the role's canonical form; a role without one is shown as given.
    [[nodiscard]] static QString label(const QString &role);
};
