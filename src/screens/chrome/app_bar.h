#pragma once

#include <QColor>
#include <QFrame>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The bar at the top of a screen: an optional leading button (back or menu), the title and
// the screen's actions at its end.
class AppBar final : public QFrame
{
    Q_OBJECT

public:
    explicit AppBar(const QString &title, QWidget *parent = nullptr);

    // The button at the start of the bar ("←" back, "☰" menu), with its tooltip.
    QToolButton *addLeadingButton(const QString &glyph, const QString &toolTip);
    // At the end of the bar, after the actions added before it.
    void addAction(QWidget *action);
    void setBackground(const QColor &color);

    [[nodiscard]] QString title() const;
    void setTitle(const QString &title);
    [[nodiscard]] QToolButton *leadingButton() const { return m_leading; }

private:
    QHBoxLayout *m_row;
    QLabel *m_title;
    QToolButton *m_leading = nullptr;
};
