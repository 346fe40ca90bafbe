/*
 * Shows a title bar whose leading arrow pops the screen off the navigator, and nothing else; the
 * stretch below takes the spare height so that the bar stays at the top.
 */
#include "upcoming_screen.h"

#include "app_bar.h"
#include "core/l10n/s.h"
#include "screen_navigator.h"

#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

UpcomingScreen::UpcomingScreen(const QString &title, ScreenNavigator &navigator, QWidget *parent)
    : QWidget(parent)
    , m_bar(new AppBar(title, this))
{
    connect(m_bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked, &navigator,
            &ScreenNavigator::pop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addStretch();
}
