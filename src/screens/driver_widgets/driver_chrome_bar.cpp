#include "driver_chrome_bar.h"

#include "core/l10n/s.h"
#include "core/models/common/enum_names.h"
#include "screens/widgets/driver_panel_colors.h"
#include "screens/widgets/press_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int largeTileHeight = 100;
constexpr int smallTileHeight = 52;
constexpr int footHeight = 14;
const QString footStyle = u"font-size: 10px;"_s;

QString chromeIconGlyph(DriverChromeIcon icon)
{
    switch (icon) {
    case DriverChromeIcon::undo:
        return u"↩"_s;
    case DriverChromeIcon::redo:
        return u"↪"_s;
    case DriverChromeIcon::coffee:
        return u"☕"_s;
    case DriverChromeIcon::satellite:
        return u"🛰"_s;
    case DriverChromeIcon::flag:
        return u"🏁"_s;
    case DriverChromeIcon::truck:
        return u"🚛"_s;
    case DriverChromeIcon::trafficLight:
        return u"🚦"_s;
    }
    return {};
}

QLabel *chromeLabel(const QString &text, const QString &name, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    return label;
}

} // namespace

DriverChromeRow::DriverChromeRow(TileSize size, TileRule tileRule, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_tileRule(tileRule)
    , m_clock(clock)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
}

void DriverChromeRow::setState(const QList<DriverChromeId> &ids, const DriverChromeState &state)
{
    // The screen shows its state again on every tick and status line: tiles that would look and
    // act the same stay, so that a long press in progress is not cut off.
    const QList<DriverChromeTile> tiles = m_tileRule(ids, state);
    if (tiles == m_shown && !m_tiles.isEmpty())
        return;
    // A tile may be the sender of the press that led here: it goes once the press is done.
    for (PressTile *old : std::as_const(m_tiles)) {
        old->hide();
        old->deleteLater();
    }
    m_tiles.clear();
    m_shown = tiles;
    for (const DriverChromeTile &tile : std::as_const(m_shown)) {
        PressTile *widget = buildTile(tile);
        layout()->addWidget(widget);
        m_tiles.append(widget);
    }
    setVisible(!m_shown.isEmpty());
}

PressTile *DriverChromeRow::buildTile(const DriverChromeTile &tile)
{
    auto *widget = new PressTile(m_clock, this);
    widget->setObjectName(enumName(tile.id));
    widget->setPresses(tile.tapActs, tile.longPressActs);
    widget->setStyleSheet(
        DriverPanelColors::tileStyle(DriverPanelColors::of(tile.tone), !tile.enabled));
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    // Each tile keeps one height whatever it shows, so that a badge, a hint or a busy screen
    // moves nothing under the driver's finger.
    const bool large = m_size == TileSize::large;
    widget->setFixedHeight(large ? largeTileHeight : smallTileHeight);
    if (large)
        column->addWidget(
            chromeLabel(chromeIconGlyph(tile.icon), u"icon"_s, u"font-size: 22px;"_s, widget));
    column->addWidget(chromeLabel(tile.label, u"label"_s,
                                  large ? u"font-size: 13px; font-weight: bold;"_s
                                        : u"font-size: 12px; font-weight: bold;"_s,
                                  widget),
                      1);
    if (!large)
        return connectPresses(widget, tile.id);
    // The foot line, kept while empty: the stack size of undo and redo, the hold hint of the
    // shift (off while the screen is busy).
    auto *foot = new QWidget(widget);
    foot->setFixedHeight(footHeight);
    auto *footLine = new QVBoxLayout(foot);
    footLine->setContentsMargins(0, 0, 0, 0);
    if (tile.badge)
        footLine->addWidget(chromeLabel(*tile.badge, u"badge"_s, footStyle, foot));
    if (tile.showsHoldHint || tile.id == DriverChromeId::shift) {
        QLabel *hint = chromeLabel(S::u(u"утримуй"_s), u"holdHint"_s, footStyle, foot);
        hint->setVisible(tile.showsHoldHint);
        footLine->addWidget(hint);
    }
    column->addWidget(foot);
    return connectPresses(widget, tile.id);
}

PressTile *DriverChromeRow::tile(DriverChromeId id) const
{
    const qsizetype at
        = std::find_if(m_shown.cbegin(), m_shown.cend(),
                       [id](const DriverChromeTile &shown) { return shown.id == id; })
        - m_shown.cbegin();
    return at < m_tiles.size() ? m_tiles.at(at) : nullptr;
}

PressTile *DriverChromeRow::connectPresses(PressTile *widget, DriverChromeId id)
{
    connect(widget, &PressTile::tapped, this, [this, id] { Q_EMIT activated(id); });
    connect(widget, &PressTile::longPressed, this, [this, id] { Q_EMIT activated(id); });
    return widget;
}
