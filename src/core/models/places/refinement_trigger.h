#pragma once

#include <QObject>
#include <QString>

// Why a driver is asked about a gate point; its word is the trigger type the backend records
// with the point confirmation.
namespace RefinementTriggers {
Q_NAMESPACE

enum class RefinementTrigger { firstVisit, monthly, crossing100, manual, communityAsk };
Q_ENUM_NS(RefinementTrigger)

// "first_visit", "monthly", "crossing_100", "manual", "community_ask".
[[nodiscard]] QString word(RefinementTrigger trigger);

} // namespace RefinementTriggers

using RefinementTriggers::RefinementTrigger;
