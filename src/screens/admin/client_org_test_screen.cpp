/*
 * Lists the organisations as cards and leads from a card, through a role dialog, to that role's
 * home screen. Picking a role does not navigate by itself: it calls enter() on the organisation
 * list, and the entered signal later brings the answer to openRole(), which either replaces this
 * screen or shows the refusal.
 */
#include "client_org_test_screen.h"

#include "core/admin/user_management_controller.h"
#include "core/auth/app_roles.h"
#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"
#include "core/session/session_navigator.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ClientOrgTestScreen::ClientOrgTestScreen(const AuthSession &session, Services services,
                                         QWidget *parent)
    : QWidget(parent)
    , m_session(session.resetContext())
    , m_services(services)
    , m_organisations(new OrganisationList(services.organisations, this))
    , m_bar(platformScreenBar(S::u(u"Тест клієнта"_s), m_session, services, this))
    , m_list(new QVBoxLayout)
    , m_loading(new QProgressBar(this))
    , m_refused(new QLabel(S::u(u"Не вдалося відкрити роль: сервер не дав сесії цієї "
                                "організації. Спробуйте ще раз."_s),
                           this))
{
    setObjectName(u"clientOrgTest"_s);
    m_loading->setRange(0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addWidget(m_loading);
    m_refused->setObjectName(u"testRefused"_s);
    m_refused->setWordWrap(true);
    m_refused->setStyleSheet(u"color: #EF9A9A;"_s);
    m_refused->hide();
    layout->addWidget(m_refused);
    layout->addLayout(m_list);
    layout->addStretch();
    connect(m_organisations, &OrganisationList::changed, this,
            &ClientOrgTestScreen::showOrganisations);
    connect(m_organisations, &OrganisationList::entered, this, &ClientOrgTestScreen::openRole);
    // Draws the state the list already has, since a change from before the connections above would
    // not be reported here.
    showOrganisations();
}

void ClientOrgTestScreen::showOrganisations()
{
    m_loading->setVisible(m_organisations->isLoading());
    // The cards are built once: after that a change affects just the progress bar. A list that
    // came back empty leaves m_cards empty, so a later change can still fill it.
    if (m_organisations->isLoading() || !m_cards.isEmpty())
        return;
    // Both sides are lowered before comparing, so a home of "Abc" matches the id "ABC".
    const QString home = m_session.homeCompanyId().toLower();
    for (const QString &id : m_organisations->ids()) {
        const QString kind = id.toLower() == home ? S::u(u"Ваша домашня org (brenmoor)"_s)
                                                  : S::u(u"Клієнтський fleet / logistics"_s);
        auto *card = new QPushButton(id.toUpper() + u"\n"_s + kind, this);
        card->setStyleSheet(u"text-align: left; padding: 12px;"_s);
        connect(card, &QPushButton::clicked, this, [this, id] { pickRole(id); });
        m_cards.append(card);
        m_list->addWidget(card);
    }
}

void ClientOrgTestScreen::pickRole(const QString &organisation)
{
    // One dialog at a time. Closing it deletes it, which sets the QPointer to null and lets the
    // next card open a new one.
    if (m_dialog)
        return;
    m_dialog = new QDialog(this);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setWindowTitle(u"Роль у "_s + organisation.toUpper());
    auto *column = new QVBoxLayout(m_dialog);
    for (const QString &role : UserManagementController::assignableRoles()) {
        auto *button = new QPushButton(AppRoles::label(role), m_dialog);
        button->setProperty("role", role);
        QDialog *const dialog = m_dialog;
        connect(button, &QPushButton::clicked, this, [this, dialog, organisation, role] {
            // Qt defers the deletion on close to the event loop, so the handler can go on after
            // the dialog is accepted.
            dialog->accept();
            m_organisations->enter(InputNormalizer::cleanCompanyId(organisation), role);
        });
        column->addWidget(button);
    }
    // Returns at once without waiting for a choice; closing the dialog without a role calls
    // nothing.
    m_dialog->open();
}

// Only with the session the backend turned to that role there: opened on the platform's
// session, the role would act with the platform's rights.
void ClientOrgTestScreen::openRole(const QString &organisation, const QString &role, bool scoped)
{
    // The screen stays open after a refusal, so another card can be tried; the message remains
    // until an attempt succeeds.
    if (!scoped) {
        m_refused->show();
        return;
    }
    m_refused->hide();
    PlatformScreenOpener *const screens = &m_services.screens;
    const HomeRoute route = SessionNavigator::openRole(m_session, organisation, role);
    m_services.navigator.replaceTop([screens, route] { return screens->home(route); });
}

QDialog *ClientOrgTestScreen::roleDialog() const
{
    return m_dialog;
}
