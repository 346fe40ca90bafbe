/*
 * Maps each refinement trigger to its fixed word; the words are recorded outside the program, so
 * renaming an enumerator must not change them.
 */
#include "refinement_trigger.h"

using namespace Qt::StringLiterals;

namespace RefinementTriggers {

QString word(RefinementTrigger trigger)
{
    switch (trigger) {
    case RefinementTrigger::firstVisit:
        return u"first_visit"_s;
    case RefinementTrigger::monthly:
        return u"monthly"_s;
    case RefinementTrigger::crossing100:
        return u"crossing_100"_s;
    case RefinementTrigger::manual:
        return u"manual"_s;
    // Leaves the switch for the final return, which also answers for a value outside the
    // enumeration.
    case RefinementTrigger::communityAsk:
        break;
    }
    return u"community_ask"_s;
}

} // namespace RefinementTriggers
