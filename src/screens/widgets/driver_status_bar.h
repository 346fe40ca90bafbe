#pragma once

#include "core/driver/driver_status_bar_view.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class Clock;
class PressTile;
class QAbstractButton;
class QHBoxLayout;
class QLabel;

// The short list of rig actions that a long press on a rig tile opens; choosing one closes it
// with that action, any other way out with none.
class RigActionSheet final : public QDialog
{
    Q_OBJECT

public:
    RigActionSheet(const QList<DriverStatusBarView::MenuEntry> &entries, QWidget *parent);

    [[nodiscard]] std::optional<VehicleTileAction> chosen() const { return m_chosen; }
    // The entry's button, by its label.
    [[nodiscard]] QAbstractButton *entry(const QString &label) const;

private:
    std::optional<VehicleTileAction> m_chosen;
};

// The block of tiles under the driver's top control row: the rig (truck, chassis, container),
// the trip, the time at the terminal or on the road and the day's counts, with chips for the
// entry queue and for events still waiting to be sent. Rebuilt from the screen's values; a long
// press on a rig tile offers that tile's rig actions when the screen takes them.
class DriverStatusBar final : public QWidget
{
    Q_OBJECT

public:
    explicit DriverStatusBar(Clock &clock, QWidget *parent = nullptr);

    void setInput(const DriverStatusBarInput &input);

    [[nodiscard]] PressTile *rigTile(DriverStatusBarView::RigTile tile) const;
    [[nodiscard]] QLabel *tripTile() const { return m_tripTile; }
    [[nodiscard]] QLabel *terminalTile() const { return m_terminalTile; }
    // Hidden without both counts.
    [[nodiscard]] QLabel *countersTile() const { return m_countersTile; }
    [[nodiscard]] QStringList chipTexts() const;
    [[nodiscard]] QLabel *hint() const { return m_hint; }
    // The rig action sheet while it is open.
    [[nodiscard]] RigActionSheet *actionSheet() const { return m_sheet; }

Q_SIGNALS:
    void vehicleTileAction(VehicleTileAction action);

private:
    void openMenu(DriverStatusBarView::RigTile tile);

    Clock &m_clock;
    QList<PressTile *> m_rigTiles;
    QList<QLabel *> m_rigValues;
    QLabel *m_tripTile;
    QLabel *m_terminalTile;
    QLabel *m_countersTile;
    QHBoxLayout *m_chipRow;
    QList<QLabel *> m_chips;
    QLabel *m_hint;
    QPointer<RigActionSheet> m_sheet;
    bool m_menusOn = false;
};
