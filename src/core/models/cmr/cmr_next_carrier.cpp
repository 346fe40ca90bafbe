/*
 * Converts the next carrier to and from JSON and composes its box text. Reading trims the texts,
 * while the identity check and the driver's name trim again, since the fields can also be set
 * directly. The box text depends on both the pending flag and the identity check.
 */
#include "cmr_next_carrier.h"

#include "core/models/common/stored_values.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString trimmedText(const QJsonObject &json, QStringView key)
{
    return StoredValues::textOrEmpty(json, key).trimmed();
}

// Drops only parts of zero length; a part of blanks counts as filled unless the caller trims it
// first.
QStringList nonEmpty(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept.append(part);
    }
    return kept;
}

} // namespace

QJsonObject CmrNextCarrier::toJson() const
{
    return {
        {u"companyName"_s, companyName},       {u"companyRequisites"_s, companyRequisites},
        {u"truckPlate"_s, truckPlate},         {u"driverFirstName"_s, driverFirstName},
        {u"driverLastName"_s, driverLastName}, {u"pending"_s, pending},
    };
}

CmrNextCarrier CmrNextCarrier::fromJson(const QJsonObject &json)
{
    return {
        .companyName = trimmedText(json, u"companyName"),
        .companyRequisites = trimmedText(json, u"companyRequisites"),
        .truckPlate = trimmedText(json, u"truckPlate").toUpper(),
        .driverFirstName = trimmedText(json, u"driverFirstName"),
        .driverLastName = trimmedText(json, u"driverLastName"),
        .pending = json.value(u"pending").toBool(false),
    };
}

QString CmrNextCarrier::driverFullName() const
{
    // Dropping empty parts before joining avoids a stray blank when only one of the names is
    // known.
    return nonEmpty({driverFirstName.trimmed(), driverLastName.trimmed()}).join(u' ');
}

bool CmrNextCarrier::hasIdentity() const
{
    return !nonEmpty({companyName.trimmed(), truckPlate.trimmed(), driverFirstName.trimmed(),
                      driverLastName.trimmed()})
                .isEmpty();
}

QString CmrNextCarrier::toField17Text() const
{
    // A pending carrier known by its requisites alone also gets just this placeholder, and the
    // requisites are not shown. Once a company, plate or driver name is there, the known lines are
    // listed and the pending remark closes them.
    if (pending && !hasIdentity())
        return u"Наступний перевізник: очікується (CMR з контейнером)"_s;
    const QString fullName = driverFullName();
    QStringList lines = nonEmpty({companyName, companyRequisites});
    if (!truckPlate.isEmpty())
        lines.append(u"Truck: "_s + truckPlate);
    if (!fullName.isEmpty())
        lines.append(u"Driver: "_s + fullName);
    if (pending)
        lines.append(u"(pending confirm)"_s);
    return lines.join(u'\n');
}
