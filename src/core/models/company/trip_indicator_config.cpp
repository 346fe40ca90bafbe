/*
 * Copies, writes and reads the on/off items of the trip indicator through one table, so a single
 * row brings an item into all three operations. Storage holds only the exceptions: an item that is
 * off is written, and a missing key reads back as on.
 */
#include "trip_indicator_config.h"

#include <array>

namespace {

// The two member pointers of a row must name the same item, or copyWith would apply the change of
// one item to another.
struct Item
{
    QStringView key;
    bool TripIndicatorConfig::*field;
    std::optional<bool> TripIndicatorConfig::Changes::*change;
};

constexpr std::array items{
    Item{u"includeCmr", &TripIndicatorConfig::includeCmr,
         &TripIndicatorConfig::Changes::includeCmr},
    Item{u"includePhotos", &TripIndicatorConfig::includePhotos,
         &TripIndicatorConfig::Changes::includePhotos},
    Item{u"includeAssignmentTime", &TripIndicatorConfig::includeAssignmentTime,
         &TripIndicatorConfig::Changes::includeAssignmentTime},
    Item{u"includePointInOutTimes", &TripIndicatorConfig::includePointInOutTimes,
         &TripIndicatorConfig::Changes::includePointInOutTimes},
    Item{u"includeLoadUnloadTimes", &TripIndicatorConfig::includeLoadUnloadTimes,
         &TripIndicatorConfig::Changes::includeLoadUnloadTimes},
};

} // namespace

TripIndicatorConfig TripIndicatorConfig::copyWith(const Changes &changes) const
{
    TripIndicatorConfig copy = *this;
    for (const Item &item : items)
        copy.*item.field = (changes.*item.change).value_or(this->*item.field);
    return copy;
}

QJsonObject TripIndicatorConfig::toJson() const
{
    QJsonObject json;
    for (const Item &item : items) {
        // With only includeCmr off, the result is an object with the one key "includeCmr" set to
        // false.
        if (!(this->*item.field))
            json.insert(item.key.toString(), false);
    }
    return json;
}

TripIndicatorConfig TripIndicatorConfig::fromJson(const QJsonObject &json)
{
    TripIndicatorConfig config;
    for (const Item &item : items) {
        const QJsonValue value = json.value(item.key);
        // A missing key gives an undefined value, which is not a bool, so the item stays on. The
        // text "false" and the number 0 leave it on too.
        config.*item.field = value.isBool() ? value.toBool() : true;
    }
    return config;
}
