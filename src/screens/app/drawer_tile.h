#pragma once

#include <QColor>
#include <QPushButton>

#include <functional>
#include <optional>

class QLabel;

// One entry of a side drawer: an icon (in its colour, white at 70 % when none is given) and a
// label in white. Choosing it closes the drawer that holds it, then runs its action.
class DrawerTile final : public QPushButton
{
    Q_OBJECT

public:
    DrawerTile(const QString &icon, const QString &label, std::function<void()> action,
               std::optional<QColor> iconColor = std::nullopt, QWidget *parent = nullptr);

    [[nodiscard]] QString label() const;
    [[nodiscard]] QString icon() const;
    // Shows another label and icon (a switch's entry after it was switched).
    void setLabel(const QString &icon, const QString &label);

Q_SIGNALS:
    // Emitted when the entry is chosen, before its action runs.
    void chosen();

private:
    QLabel *m_icon;
    QLabel *m_label;
    std::function<void()> m_action;
};
