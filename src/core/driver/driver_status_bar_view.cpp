/*
 * Turns one DriverStatusBarInput, taken in at construction, into the texts, tones and menu entries
 * of the status bar. The tile, chip and hint methods only read m_input, so they can be called in
 * any order; there is no setter, so a changed state goes into a new view. Captions and labels go
 * through S, while rig numbers pass through displayValue or formatContainerTile, which decide how
 * a blank value looks. Those two and menu() are static and need no input object.
 */
#include "driver_status_bar_view.h"

#include "core/l10n/s.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Output for a blank rig number, and also recognised as input by formatContainerTile, so a text
// that already holds the dash stays a dash.
const QString noRigValue = u"—"_s;

} // namespace

QList<DriverStatusBarView::RigTileView> DriverStatusBarView::rigTiles() const
{
    return {{RigTile::truck, u"🚛"_s, S::u(u"Трак"_s), displayValue(m_input.truckText),
             DriverStatusTone::red},
            {RigTile::chassis, u"🛹"_s, S::u(u"Шасі"_s), displayValue(m_input.chassisText),
             DriverStatusTone::teal},
            {RigTile::container, u"📦"_s, S::u(u"Конт."_s),
             formatContainerTile(m_input.containerText), DriverStatusTone::indigo}};
}

DriverStatusBarView::TextTile DriverStatusBarView::tripTile() const
{
    // The order matters: an active trip wins whatever shiftOpen says, and only without one does an
    // open shift show as unconfirmed.
    if (m_input.tripActive)
        return {S::u(u"🚛 Рейс\nактивний"_s), DriverStatusTone::blue};
    if (m_input.shiftOpen)
        return {S::u(u"⏸ Рейс\nне підтверджено"_s), DriverStatusTone::orange};
    return {S::u(u"⏸ Рейс\n—"_s), DriverStatusTone::grey};
}

DriverStatusBarView::TextTile DriverStatusBarView::terminalTile() const
{
    // No label and an empty label are one case from here on: both give a grey tile without a time
    // line.
    const QString label = m_input.elapsedLabel.value_or(QString());
    if (m_input.onRoad) {
        const QString road = S::u(u"🛣 В дорозі"_s);
        return label.isEmpty() ? TextTile{road, DriverStatusTone::grey}
                               : TextTile{road + u'\n' + label, DriverStatusTone::amber};
    }
    if (label.isEmpty())
        return {S::u(u"⏱ Час\nна терміналі"_s), DriverStatusTone::grey};
    return {S::u(u"⏱ На терміналі"_s) + u'\n' + label, DriverStatusTone::cyan};
}

std::optional<DriverStatusBarView::TextTile> DriverStatusBarView::countersTile() const
{
    // The dereferences below rely on this return, as either count may be missing on its own.
    if (!m_input.tripsCount || !m_input.containersCount)
        return std::nullopt;
    const int trips = *m_input.tripsCount;
    const int containers = *m_input.containersCount;
    const QString text = S::u(u"Рейси"_s) + u'\n' + QString::number(trips) + u"  ·  "_s
        + S::u(u"Конт."_s) + u' ' + QString::number(containers);
    // One of either is enough for the colour: 0 trips and 1 container give 1 and deepPurple, 0 and
    // 0 stay grey.
    return TextTile{
        text, trips + containers >= 1 ? DriverStatusTone::deepPurple : DriverStatusTone::grey};
}

QList<DriverStatusBarView::TextTile> DriverStatusBarView::chips() const
{
    QList<TextTile> chips;
    if (m_input.tripState == TripState::inQueue)
        chips.append({S::u(u"⏳ У черзі"_s), DriverStatusTone::amber});
    if (m_input.pendingPosts > 0) {
        // The name in the braces and the name in the value list are the same word and have to
        // change together.
        chips.append({S::plural(u"s_pendingposts_podiy_ochikuyatyu_afc153a"_s, m_input.pendingPosts,
                                S::UkrainianForms::invariable(
                                    u"⏳ {pendingPosts} подій очікують відправки"_s),
                                {{u"pendingPosts"_s, m_input.pendingPosts}}),
                      DriverStatusTone::orange});
    }
    return chips;
}

QString DriverStatusBarView::hint() const
{
    // The open shift is tested here but not in rigMenusOn(), so with the shift closed the menus
    // can be on while the hint is empty.
    return m_input.rigMenus && m_input.shiftOpen
        ? S::u(u"Утримуйте 🚛 / 🛹 / 📦 — меню дій"_s)
        : QString();
}

QList<DriverStatusBarView::MenuEntry> DriverStatusBarView::menu(RigTile tile)
{
    switch (tile) {
    case RigTile::truck:
        return {{VehicleTileAction::swapTruck, MenuIcon::swap, S::u(u"🔄 ЗМІНА ТРАКА"_s)}};
    case RigTile::chassis:
        return {
            {VehicleTileAction::coupleChassis, MenuIcon::link, S::u(u"🔗 ПРИЧЕПИТИ ШАСІ"_s)},
            {VehicleTileAction::uncoupleChassis, MenuIcon::brokenLink, S::u(u"🔓 ВІДЧЕПИТИ ШАСІ"_s)},
            {VehicleTileAction::swapChassis, MenuIcon::swapOpposite, S::u(u"🔄 ЗМІНА ШАСІ"_s)}};
    case RigTile::container:
        return {
            {VehicleTileAction::pickupContainer, MenuIcon::trayIn, S::u(u"📥 ВЗЯВ КОНТЕЙНЕР"_s)},
            {VehicleTileAction::dropContainer, MenuIcon::trayOut, S::u(u"📤 ВІДДАВ КОНТЕЙНЕР"_s)}};
    }
    // Each RigTile returns inside the switch. Without a default label, compilers can warn when a
    // new tile has no case.
    return {};
}

QString DriverStatusBarView::displayValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? noRigValue : trimmed;
}

QString DriverStatusBarView::formatContainerTile(const QString &text)
{
    const QString upper = text.trimmed().toUpper();
    if (upper.isEmpty() || upper == noRigValue || upper == u"-")
        return noRigValue;
    // Separators are dropped for the match only: "mscu 123456-7" becomes "MSCU1234567" and shows
    // as "MSCU" over "1234567". A text that fails the match, such as "12-34" with no letters,
    // comes back from upper with its punctuation kept.
    QString letterDigits;
    for (const QChar c : upper) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            letterDigits += c;
    }
    static const QRegularExpression ownerAndSerial(u"^([A-Z]+)([0-9]+)$"_s);
    const QRegularExpressionMatch match = ownerAndSerial.match(letterDigits);
    return match.hasMatch() ? match.captured(1) + u'\n' + match.captured(2) : upper;
}
