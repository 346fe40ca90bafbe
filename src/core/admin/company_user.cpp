/*
 * Turns an account's string map into a listed user and words its title. A missing key reads as an
 * empty string, so hasName is what tells a missing name from a blank one.
 */
#include "company_user.h"

#include "core/auth/app_roles.h"

using namespace Qt::StringLiterals;

CompanyUser CompanyUser::fromRecord(const QMap<QString, QString> &record)
{
    return {.phone = record.value(u"phone"_s),
            .hasName = record.contains(u"name"_s),
            .name = record.value(u"name"_s),
            .roles = AppRoles::parseField(record.value(u"role"_s), record.value(u"roles"_s)),
            .linkedGroups = record.value(u"linked_groups"_s)};
}

QString CompanyUser::title() const
{
    QString title = u"+"_s + phone;
    if (hasName)
        title += u" · "_s + name;
    return title;
}
