#pragma once

#include <QColor>
#include <QMenu>

#include <optional>

// A popup menu of texts that carry their own emoji, so no entry takes an icon beside it; an entry
// may be drawn in an accent colour instead. Its entries are high enough for a finger. A menu
// opened by a long press chooses nothing on the release that ends that press: only a press made
// on the menu, and its release, choose.
class PopupMenu final : public QMenu
{
    Q_OBJECT

public:
    explicit PopupMenu(QWidget *parent = nullptr);

    // An entry with its value in the action's data; an accent colour draws its text.
    QAction *addEntry(const QString &text, const QVariant &value,
                      std::optional<QColor> accent = std::nullopt);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressedOnMenu = false;
};
