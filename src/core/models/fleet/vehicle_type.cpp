#include "vehicle_type.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

namespace VehicleTypes {

namespace {

const QString ukrainianChassisStem = u"шас"_s;

} // namespace

std::optional<VehicleType> fromString(const QString &text)
{
    return fromString(text, S::u(ukrainianChassisStem));
}

std::optional<VehicleType> fromString(const QString &text, const QString &localChassisStem)
{
    const QString word = text.trimmed().toLower();
    if (word == u"truck" || word.contains(u"trak") || word.contains(u"трак"))
        return VehicleType::truck;
    // Stored data holds the Ukrainian word whatever the interface language, so the literal stem
    // always counts; the translated one only adds what users of that language type.
    const QString localStem = localChassisStem.trimmed().toLower();
    if (word == u"chassis" || word.contains(u"chass") || word.contains(ukrainianChassisStem)
        || (!localStem.isEmpty() && word.contains(localStem)))
        return VehicleType::chassis;
    return std::nullopt;
}

} // namespace VehicleTypes
