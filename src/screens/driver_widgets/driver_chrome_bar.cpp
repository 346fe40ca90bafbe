#include "driver_chrome_bar.h"

#include "core/l10n/s.h"
#include "core/models/common/enum_names.h"
#include "screens/widgets/driver_panel_colors.h"
#include "screens/widgets/press_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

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

DriverChromeRow::DriverChromeRow(TileSize size, TileRule tiles, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_tileRule(tiles)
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
    column->setContentsMargins(4, 6, 4, 6);
    column->setSpacing(2);
    const bool large = m_size == TileSize::large;
    if (large) {
        widget->setMinimumHeight(104);
        column->addWidget(
            chromeLabel(chromeIconGlyph(tile.icon), u"icon"_s, u"font-size: 26px;"_s, widget));
    } else {
        widget->setMinimumHeight(56);
    }
    column->addWidget(chromeLabel(tile.label, u"label"_s,
                                  large ? u"font-size: 14px; font-weight: bold;"_s
                                        : u"font-size: 12px; font-weight: bold;"_s,
                                  widget));
    if (tile.badge)
        column->addWidget(chromeLabel(*tile.badge, u"badge"_s, u"font-size: 11px;"_s, widget));
    // The shift tile keeps the hint's line while the hint is off (the screen busy sending), so
    // that the row, and the column under it, keep their height.
    if (tile.showsHoldHint || tile.id == DriverChromeId::shift) {
        QLabel *hint
            = chromeLabel(S::u(u"утримуй"_s), u"holdHint"_s, u"font-size: 10px;"_s, widget);
        QSizePolicy keepsItsPlace = hint->sizePolicy();
        keepsItsPlace.setRetainSizeWhenHidden(true);
        hint->setSizePolicy(keepsItsPlace);
        hint->setVisible(tile.showsHoldHint);
        column->addWidget(hint);
    }
    const DriverChromeId id = tile.id;
    connect(widget, &PressTile::tapped, this, [this, id] { Q_EMIT activated(id); });
    connect(widget, &PressTile::longPressed, this, [this, id] { Q_EMIT activated(id); });
    return widget;
}
