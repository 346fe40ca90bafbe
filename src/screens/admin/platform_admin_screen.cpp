/*
 * Builds a two-tab screen: organisations with the users of the chosen one, and a live planner
 * view. The organisation list drives the first tab: its changed signal and each chip click lead to
 * showOrganisations(), which picks the page, builds the chips, marks the chosen one and passes it
 * to showUsersOf(). Two sessions are kept: the reset one goes to the bar for the way back, the
 * platform-mode one to the panels.
 */
#include "platform_admin_screen.h"

#include "core/l10n/s.h"
#include "screens/chrome/app_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The values are also the stack indexes used by insertWidget() and setCurrentIndex(), so their
// order must match the order of insertion.
enum OrganisationsPage { loadingPage, emptyPage, listPage };

} // namespace

PlatformAdminScreen::PlatformAdminScreen(const AuthSession &session, Services services,
                                         QWidget *parent)
    : QWidget(parent)
    , m_session(session.resetContext())
    , m_platformSession(session.withContext({.isPlatformMode = true}))
    , m_services(services)
    , m_organisations(new OrganisationList(services.organisations, this))
    , m_bar(platformScreenBar(u"Platform Admin"_s, m_session, services, this))
    , m_tabs(new QTabWidget(this))
{
    setObjectName(u"platformAdmin"_s);
    // Must run before the first showOrganisations(), which uses the page stack, chip row and users
    // area created there.
    m_tabs->addTab(buildOrganisationsTab(), S::u(u"Організації"_s));
    m_tabs->addTab(services.screens.plannerLive(m_platformSession).release(),
                   S::u(u"Live (усі)"_s));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addWidget(m_tabs, 1);
    connect(m_organisations, &OrganisationList::changed, this,
            &PlatformAdminScreen::showOrganisations);
    // Draws the list's present state at once, since changed reports later changes and not the one
    // the screen opens with.
    showOrganisations();
}

QWidget *PlatformAdminScreen::buildOrganisationsTab()
{
    auto *tab = new QWidget;
    m_orgPages = new QStackedLayout(tab);
    auto *loading = new QProgressBar(tab);
    loading->setRange(0, 0);
    auto *empty = new QLabel(S::u(u"Немає організацій у SheetDB users"_s), tab);
    empty->setObjectName(u"noOrganisations"_s);
    empty->setStyleSheet(u"color: #9E9E9E;"_s);
    empty->setAlignment(Qt::AlignCenter);
    auto *list = new QWidget(tab);
    m_chipRow = new QWidget(list);
    // Installed on the row by its parent argument; showOrganisations() reaches it again through
    // m_chipRow->layout().
    new QHBoxLayout(m_chipRow);
    auto *divider = new QFrame(list);
    divider->setFrameShape(QFrame::HLine);
    m_usersArea = new QScrollArea(list);
    m_usersArea->setWidgetResizable(true);
    m_usersArea->setFrameShape(QFrame::NoFrame);
    auto *column = new QVBoxLayout(list);
    column->addWidget(m_chipRow);
    column->addWidget(divider);
    column->addWidget(m_usersArea, 1);
    m_orgPages->insertWidget(loadingPage, loading);
    m_orgPages->insertWidget(emptyPage, empty);
    m_orgPages->insertWidget(listPage, list);
    return tab;
}

void PlatformAdminScreen::showOrganisations()
{
    const QStringList &ids = m_organisations->ids();
    if (m_organisations->isLoading()) {
        m_orgPages->setCurrentIndex(loadingPage);
        return;
    }
    m_orgPages->setCurrentIndex(ids.isEmpty() ? emptyPage : listPage);
    // Chips are made on the first call that finds ids after loading; later calls reuse them and
    // update their checked state.
    if (m_chips.isEmpty()) {
        for (const QString &id : ids) {
            auto *chip = new QPushButton(id.toUpper(), m_chipRow);
            chip->setCheckable(true);
            // The caption is upper-cased, so the id is kept unchanged here for the comparison
            // below: id "abc" shows as "ABC" but still matches a chosen "abc".
            chip->setProperty("organisation", id);
            connect(chip, &QPushButton::clicked, this, [this, id] {
                m_organisations->choose(id);
                // A click toggles a checkable button by itself, so tapping the chosen chip would
                // leave it unchecked. Running the whole update again restores the mark even when
                // the choice stays the same.
                showOrganisations();
            });
            m_chips.append(chip);
            m_chipRow->layout()->addWidget(chip);
        }
    }
    for (QPushButton *chip : std::as_const(m_chips))
        chip->setChecked(chip->property("organisation").toString() == m_organisations->chosen());
    showUsersOf(m_organisations->chosen());
}

// A new panel for every organisation chosen, so that it reads that organisation's users.
void PlatformAdminScreen::showUsersOf(const QString &organisation)
{
    // Refreshes for the same organisation stop here, which keeps the present panel and whatever
    // state it has.
    if (organisation.isEmpty() || organisation == m_shownOrganisation)
        return;
    m_shownOrganisation = organisation;
    std::unique_ptr<QWidget> panel
        = m_services.screens.userManagement(organisation, m_platformSession);
    panel->setProperty("panelKey", organisation);
    m_usersPanel = panel.release();
    // takeWidget() gives the old panel back to the caller, so it is deleted here; the first time
    // it is null, which delete accepts. m_usersPanel already points to the new panel by then.
    delete m_usersArea->takeWidget();
    m_usersArea->setWidget(m_usersPanel);
}
