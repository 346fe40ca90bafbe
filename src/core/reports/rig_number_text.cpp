/*
 * Joins plates and internal numbers for display and picks fallbacks for blank values, without
 * keeping any state.
 */
#include "rig_number_text.h"

using namespace Qt::StringLiterals;

namespace RigNumberText {

QString formatPair(const QString &plate, const QString &internal)
{
    if (plate.isEmpty() && internal.isEmpty())
        return u"—"_s;
    if (plate.isEmpty() || internal.isEmpty())
        return plate.isEmpty() ? internal : plate;
    return plate + u'\n' + internal;
}

QString preferCargo(const QString &statusValue, const QString &sectionValue)
{
    const QString status = statusValue.trimmed();
    return status.isEmpty() ? sectionValue.trimmed() : status;
}

QString nonBlankOr(const QString &value, const QString &fallback)
{
    // Trimming serves the blank test alone: a value that passes keeps its own outer spaces.
    return value.trimmed().isEmpty() ? fallback : value;
}

} // namespace RigNumberText
