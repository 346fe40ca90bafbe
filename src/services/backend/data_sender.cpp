/*
 * Decides which HTTP statuses refuse a write for good and supplies an event's default address
 * text.
 */
#include "data_sender.h"

using namespace Qt::StringLiterals;

bool WriteResult::refusedForGood() const
{
    return status >= 400 && status < 500 && status != 401 && status != 403 && status != 408
           && status != 429;
}

QString TerminalEvent::defaultAddressGps()
{
    return u"Platform Crowdsourced Point"_s;
}
