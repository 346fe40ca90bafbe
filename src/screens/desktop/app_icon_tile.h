#pragma once

#include "core/catalog/desk_apps.h"

#include <QFrame>

class QLabel;

// The tile of one app on the shell's home grid: its icon on a square of its accent colour, the
// title and the subtitle, and a red badge with a count. A left click asks for a window of the
// app's own, a right click for the app inside the shell.
class AppIconTile final : public QFrame
{
    Q_OBJECT

public:
    explicit AppIconTile(const DeskApp &app, QWidget *parent = nullptr);

    [[nodiscard]] const DeskApp &app() const { return m_app; }
    // The badge as shown: none for 0, the number up to 99, "99+" from 100 on.
    [[nodiscard]] static QString badgeText(int count);
    [[nodiscard]] QString shownBadge() const;
    [[nodiscard]] bool isHovered() const { return m_hovered; }

Q_SIGNALS:
    void openRequested(const QString &appId);
    void openHereRequested(const QString &appId);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintFrame();

    DeskApp m_app;
    QLabel *m_badge;
    bool m_hovered = false;
};
