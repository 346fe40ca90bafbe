/*
 * Builds the title and the type word under which a truck or chassis is shown.
 */
#include "fleet_unit_ref.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

QString FleetUnitRef::displayTitle() const
{
    // Without the inequality test, a unit with the same plate and internal number would show it
    // twice.
    if (!plate.isEmpty() && !internal.isEmpty() && plate != internal)
        return plate + u" · "_s + internal;
    if (!plate.isEmpty())
        return plate;
    if (!internal.isEmpty())
        return internal;
    return label;
}

QString FleetUnitRef::typeLabelOf(const QString &unitType)
{
    return S::u(unitType == u"chassis" ? u"Шасі"_s : u"Трак"_s);
}
