/*
 * Picks one of two fixed notices, tracking on or off, and returns it with the flag set to match.
 */
#include "gps_status_banner_text.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

GpsStatusBannerText GpsStatusBannerText::forTracking(bool on)
{
    if (on) {
        return {true, S::u(u"GPS увімкнено"_s),
                S::u(u"Зміна відкрита — супутник стежить за в'їздом/виїздом."_s)};
    }
    return {false, S::u(u"GPS вимкнено"_s), S::u(u"Зміна закрита — GPS вимкнено."_s)};
}
