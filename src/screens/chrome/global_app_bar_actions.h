#pragma once

#include <QColor>
#include <QToolButton>
#include <QWidget>

class LanguageSwitch;
class QDialog;
class ScreenNavigator;

// The way out at the end of a bar: a button that asks "Вийти?" and signs out once confirmed.
class LogoutAppBarAction final : public QToolButton
{
    Q_OBJECT

public:
    explicit LogoutAppBarAction(ScreenNavigator &navigator, QWidget *parent = nullptr);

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
    struct Services
    {
        LanguageSwitch &languages;
        ScreenNavigator &navigator;
    };

    GlobalAppBarActions(const QColor &color, Services services, QWidget *parent = nullptr);

    [[nodiscard]] LogoutAppBarAction *logout() const { return m_logout; }

private:
    LogoutAppBarAction *m_logout;
};
