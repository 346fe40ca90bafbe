#pragma once

#include <QWidget>

class AppBar;
class ScreenNavigator;

// The screen of a part of the program that is still to come: it says what it is (its title)
// and leads back to where it was opened from. Its own part replaces it when it arrives.
class UpcomingScreen final : public QWidget
{
    Q_OBJECT

public:
    UpcomingScreen(const QString &title, ScreenNavigator &navigator, QWidget *parent = nullptr);

    [[nodiscard]] AppBar *bar() const { return m_bar; }

private:
    AppBar *m_bar;
};
