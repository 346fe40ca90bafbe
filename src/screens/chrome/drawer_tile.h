#pragma once

#include <QColor>
#include <QPushButton>

#include <functional>
#include <optional>

class QLabel;

// One entry of a side drawer: an icon (in its colour, white at 70 % when none is given) and a
// label in white. A label that begins with an emoji of its own shows that emoji as the icon, in
// place of the one given, so that no entry shows two. Choosing it closes the drawer that holds
// it, then runs its action.
class DrawerTile final : public QPushButton
{
    Q_OBJECT

public:
    DrawerTile(const QString &icon, const QString &label, std::function<void()> action,
               std::optional<QColor> iconColor = std::nullopt, QWidget *parent = nullptr);

    // The whole label, its own emoji included.
    [[nodiscard]] QString label() const { return m_fullLabel; }
    // The icon shown.
    [[nodiscard]] QString icon() const;
    // Shows another label and icon (a switch's entry after it was switched).
    void setLabel(const QString &icon, const QString &label);

    // Sized by the icon and label inside it, a long label wrapped to as many lines as it needs.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

Q_SIGNALS:
    // Emitted when the entry is chosen, before its action runs.
    void chosen();

private:
    QString m_fullLabel;
    QLabel *m_icon;
    QLabel *m_label;
    std::function<void()> m_action;
};
