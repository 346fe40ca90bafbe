#pragma once

#include "core/catalog/desk_apps.h"

#include <QWidget>

class AppIconTile;
class QGridLayout;
class QLabel;
class QScrollArea;

// The shell's home: a heading, the hint on the two clicks, and a tile per app in a scrolling
// grid whose columns follow the width.
class DesktopHomeGrid final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 16;
    static constexpr double tileAspect = 0.95; // width to height

    explicit DesktopHomeGrid(QWidget *parent = nullptr);

    void setApps(const QList<DeskApp> &apps);
    [[nodiscard]] const QList<AppIconTile *> &tiles() const { return m_tiles; }
    [[nodiscard]] AppIconTile *tileOf(const QString &appId) const;
    // Shown when there is no app.
    [[nodiscard]] QLabel *emptyNotice() const { return m_empty; }
    [[nodiscard]] int columns() const { return m_columns; }

    // 6 from 1400 logical pixels, 5 from 1100, 4 from 800, else 3.
    [[nodiscard]] static int columnsFor(double width);

Q_SIGNALS:
    void openRequested(const QString &appId);
    void openHereRequested(const QString &appId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    QScrollArea *m_scroll;
    QWidget *m_area;
    QGridLayout *m_grid;
    QLabel *m_empty;
    QList<AppIconTile *> m_tiles;
    QList<DeskApp> m_apps;
    int m_columns = 3;
};
