#pragma once

#include "screen_context.h"

#include <QColor>
#include <QToolButton>
#include <QWidget>

class QDialog;

// The way out at the end of a bar: a button that asks "Вийти?" and signs out once confirmed.
class LogoutAppBarAction final : public QToolButton
{
    Q_OBJECT

public:
    explicit LogoutAppBarAction(ScreenContext context, QWidget *parent = nullptr);

    // The open question, while it is shown.
    [[nodiscard]] QDialog *question() const { return m_question; }

private:
    void ask();

    ScreenNavigator &m_navigator;
    QDialog *m_question = nullptr;
};

// The pair at the end of the bars of the super-administrator's screens: the language button
// in the given colour and the way out.
class GlobalAppBarActions final : public QWidget
{
    Q_OBJECT

public:
    GlobalAppBarActions(const QColor &color, ScreenContext context, QWidget *parent = nullptr);

    [[nodiscard]] LogoutAppBarAction *logout() const { return m_logout; }

private:
    LogoutAppBarAction *m_logout;
};
