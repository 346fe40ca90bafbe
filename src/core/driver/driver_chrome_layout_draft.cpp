/*
 * Turns the edited order into numbered rows and applies each drag to it.
 */
#include "driver_chrome_layout_draft.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

QList<DriverChromeLayoutDraft::Row> DriverChromeLayoutDraft::rows() const
{
    QList<Row> rows;
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        const QString place = i < DriverChromePrefs::topRowSize ? S::u(u"верх"_s) : S::u(u"низ"_s);
        rows.append({m_order.at(i), DriverChromePrefs::labelLocalized(m_order.at(i)),
                     QString::number(i + 1) + u" · "_s + place});
    }
    return rows;
}

void DriverChromeLayoutDraft::move(int from, int to)
{
    if (from < 0 || from >= m_order.size() || to < 0 || to > m_order.size())
        return;
    // Removing the row shifts later ones up: in A B C D, from 0 to 3 inserts at 2, giving B C A D.
    const int insertAt = from < to ? to - 1 : to;
    m_order.move(from, insertAt);
}
