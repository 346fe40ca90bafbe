/*
 * Builds the tile's choices from the two flags alone; while no shift is open the break flag is not
 * looked at.
 */
#include "shift_menu.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

QList<ShiftMenu::Entry> ShiftMenu::entries(bool shiftOpen, bool breakRunning)
{
    if (!shiftOpen)
        return {{S::u(u"🚀 Відкрити зміну"_s), u"start"_s}};
    const Entry pause = breakRunning
        ? Entry{S::u(u"▶️ Закінчити паузу"_s), u"pause_end"_s}
        : Entry{S::u(u"☕ Почати паузу"_s), u"pause_start"_s};
    return {pause, {S::u(u"🛑 Закрити зміну"_s), u"finish"_s, true}};
}
