#include "geofence_status_filter.h"

#include <algorithm>
#include <array>

bool GeofenceStatusFilter::isImportant(QStringView text)
{
    static constexpr std::array<QStringView, 5> markers{u"підтвердж", u"В'ЇЗД", u"ВИЇЗД", u"ПРИБУВ",
                                                        u"ВІДБУВ"};
    return std::any_of(markers.begin(), markers.end(),
                       [text](QStringView marker) { return text.contains(marker); });
}

bool GeofenceStatusFilter::accept(const QString &text, const QDateTime &now)
{
    if (m_lastAt.isValid()) {
        const qint64 sinceLast = m_lastAt.msecsTo(now);
        if (!isImportant(text) && sinceLast < minGapMs)
            return false;
        if (text == m_lastText && sinceLast < minRepeatGapMs)
            return false;
    }
    m_lastText = text;
    m_lastAt = now;
    return true;
}
