/*
 * Converts the trip-counting rules to and from JSON and makes changed copies of them. Two tables
 * pair each stored key with a member pointer, one for the switches and one for the texts. Saving
 * and loading loop over the same tables, so a value is read under the name it was written with.
 * Copying does not use the tables and names its fields one by one.
 */
#include "trip_count_rules.h"

#include "core/models/common/stored_values.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

using RuleSwitch = StoredValues::KeyedField<TripCountRules, bool>;
using RuleText = StoredValues::KeyedField<TripCountRules, QString>;

// A switch is saved and loaded only through its row here. The key is the stored name, so renaming
// one would leave values stored under the old name unread.
constexpr std::array switches{
    RuleSwitch{u"countDropPickAsTripSplit", &TripCountRules::countDropPickAsTripSplit},
    RuleSwitch{u"countLoadUnloadAsTripSplit", &TripCountRules::countLoadUnloadAsTripSplit},
    RuleSwitch{u"countLoadUnloadAsContainer", &TripCountRules::countLoadUnloadAsContainer},
    RuleSwitch{u"countGateOutAsTripBoundary", &TripCountRules::countGateOutAsTripBoundary},
    RuleSwitch{u"alwaysCountLastOpenTrip", &TripCountRules::alwaysCountLastOpenTrip},
    RuleSwitch{u"completeTripOnGateIn", &TripCountRules::completeTripOnGateIn},
    RuleSwitch{u"firstTripCompletesOnExitOnly", &TripCountRules::firstTripCompletesOnExitOnly},
};

constexpr std::array texts{
    RuleText{u"updatedByPhone", &TripCountRules::updatedByPhone},
    RuleText{u"updatedByLabel", &TripCountRules::updatedByLabel},
    RuleText{u"updatedAtIso", &TripCountRules::updatedAtIso},
};

} // namespace

TripCountRules TripCountRules::copyWith(const Changes &changes) const
{
    // The full copy carries over completeTripOnGateIn and firstTripCompletesOnExitOnly, which
    // Changes has no fields for.
    TripCountRules copy = *this;
    // A set optional wins even when it holds false. With the rule at true, a change of false gives
    // false and an unset change gives true.
    copy.countDropPickAsTripSplit
        = changes.countDropPickAsTripSplit.value_or(countDropPickAsTripSplit);
    copy.countLoadUnloadAsTripSplit
        = changes.countLoadUnloadAsTripSplit.value_or(countLoadUnloadAsTripSplit);
    copy.countLoadUnloadAsContainer
        = changes.countLoadUnloadAsContainer.value_or(countLoadUnloadAsContainer);
    copy.countGateOutAsTripBoundary
        = changes.countGateOutAsTripBoundary.value_or(countGateOutAsTripBoundary);
    copy.alwaysCountLastOpenTrip
        = changes.alwaysCountLastOpenTrip.value_or(alwaysCountLastOpenTrip);
    // A text that is set but empty replaces the old one, and toJson then leaves its key out.
    copy.updatedByPhone = changes.updatedByPhone.value_or(updatedByPhone);
    copy.updatedByLabel = changes.updatedByLabel.value_or(updatedByLabel);
    copy.updatedAtIso = changes.updatedAtIso.value_or(updatedAtIso);
    return copy;
}

QJsonObject TripCountRules::toJson() const
{
    QJsonObject json;
    for (const RuleSwitch &item : switches)
        json.insert(item.key.toString(), this->*item.field);
    for (const RuleText &item : texts)
        StoredValues::insertNonEmpty(json, item.key.toString(), this->*item.field);
    return json;
}

TripCountRules TripCountRules::fromJson(const QJsonObject &json)
{
    TripCountRules rules;
    // The rules are still at their defaults here, so each field passes its own default as the
    // fallback: false for countDropPickAsTripSplit, true for countLoadUnloadAsTripSplit.
    for (const RuleSwitch &item : switches)
        rules.*item.field = StoredValues::storedSwitch(json, item.key, rules.*item.field);
    for (const RuleText &item : texts)
        rules.*item.field = StoredValues::textOrEmpty(json, item.key);
    return rules;
}
