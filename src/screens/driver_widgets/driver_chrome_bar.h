#pragma once

#include "core/driver/driver_chrome_tiles.h"

#include <QList>
#include <QWidget>

class Clock;
class PressTile;

// A row of the driver's control tiles, rebuilt from the screen's state on every change; a press
// that acts reports its control.
class DriverChromeRow : public QWidget
{
    Q_OBJECT

public:
    void setState(const QList<DriverChromeId> &ids, const DriverChromeState &state);
    [[nodiscard]] const QList<DriverChromeTile> &shownTiles() const { return m_shown; }
    [[nodiscard]] const QList<PressTile *> &tiles() const { return m_tiles; }
    // The tile of the control; nullptr when the row does not show it.
    [[nodiscard]] PressTile *tile(DriverChromeId id) const;

Q_SIGNALS:
    void activated(DriverChromeId id);

protected:
    enum class TileSize { large, small };
    // The tiles a row shows for the ids and the screen's state.
    using TileRule
        = QList<DriverChromeTile> (*)(const QList<DriverChromeId> &, const DriverChromeState &);
    DriverChromeRow(TileSize size, TileRule tileRule, Clock &clock, QWidget *parent);

private:
    [[nodiscard]] PressTile *buildTile(const DriverChromeTile &tile);
    PressTile *connectPresses(PressTile *widget, DriverChromeId id);

    TileSize m_size;
    TileRule m_tileRule;
    Clock &m_clock;
    QList<DriverChromeTile> m_shown;
    QList<PressTile *> m_tiles;
};

// The three large tiles at the top of the driver work screen.
class DriverChromeTopRow final : public DriverChromeRow
{
    Q_OBJECT

public:
    explicit DriverChromeTopRow(Clock &clock, QWidget *parent = nullptr)
        : DriverChromeRow(TileSize::large, &DriverChromeTiles::topRow, clock, parent)
    {
    }
};

// The small tiles under the status bar; empty while the shift is closed.
class DriverChromeOpsRow final : public DriverChromeRow
{
    Q_OBJECT

public:
    explicit DriverChromeOpsRow(Clock &clock, QWidget *parent = nullptr)
        : DriverChromeRow(TileSize::small, &DriverChromeTiles::opsRow, clock, parent)
    {
    }
};
