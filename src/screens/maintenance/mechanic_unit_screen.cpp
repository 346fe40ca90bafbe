/*
 * Assembles the page of one unit from a bar with a back button, a type label and two tabs. All the
 * work is done in the constructor; afterwards the two panels run on their own, and the page passes
 * nothing between them.
 */
#include "mechanic_unit_screen.h"

#include "core/l10n/s.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MechanicUnitScreen::MechanicUnitScreen(const AuthSession &session, const FleetUnitRef &unit,
                                       Services services, QWidget *parent)
    : QWidget(parent)
    , m_tabs(new QTabWidget(this))
    , m_journal(new BoardJournalPanel(session, unit, services.journal, m_tabs))
{
    setObjectName(u"mechanicUnitScreen"_s);
    auto *bar = new AppBar(unit.displayTitle(), this);
    bar->setBackground(QColor(0x6A1B9A));
    // services is a by-value parameter that ends with the constructor, so the connection takes the
    // address of the navigator itself, which has to outlive the page's use of it.
    ScreenNavigator *const navigator = &services.navigator;
    connect(bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked, navigator,
            &ScreenNavigator::pop);
    auto *type = new QLabel(unit.typeLabel(), this);
    type->setObjectName(u"unitType"_s);
    type->setStyleSheet(u"font-size: 9pt; color: #B0BEC5; padding-left: 12px;"_s);
    m_tabs->setObjectName(u"unitTabs"_s);
    m_tabs->addTab(m_journal, S::u(u"Бортжурнал"_s));
    // Unlike the journal, this panel is not given the unit, so the queue is not narrowed to it.
    m_tabs->addTab(new MaintenancePanel(session, services.queue, m_tabs), S::u(u"Черга сервісу"_s));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(type);
    layout->addWidget(m_tabs, 1);
}
