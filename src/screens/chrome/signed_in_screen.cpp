/*
 * Lays out the frame of a signed-in screen: title row, identity, content and sign-out button, from
 * top to bottom. The identity text is composed once in the constructor, while derived screens fill
 * the content layout and the title row afterwards.
 */
#include "signed_in_screen.h"

#include "core/l10n/s.h"
#include "screen_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SignedInScreen::SignedInScreen(const QString &title, AuthSession session,
                               ScreenNavigator &navigator, QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_titleRow(new QHBoxLayout)
    , m_content(new QVBoxLayout)
{
    QStringList identity;
    if (!m_session.name().isEmpty())
        identity << m_session.name();
    if (!m_session.phone().isEmpty())
        identity << u'+' + m_session.phone();
    // Name and phone are left out when empty, but these two lines are added in any case. A phone
    // stored as 123 is shown as +123.
    identity << m_session.contextLabel() << m_session.rolesLabel();
    m_identity = identity.join(u'\n');

    auto *heading = new QLabel(title, this);
    heading->setObjectName(u"title"_s);
    auto *who = new QLabel(m_identity, this);
    who->setObjectName(u"identity"_s);
    auto *signOut = new QPushButton(S::u(u"Вийти"_s), this);
    signOut->setObjectName(u"outlined"_s);
    connect(signOut, &QPushButton::clicked, &navigator, &ScreenNavigator::requestSignOut);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    // The stretch pushes actions added later to the right end.
    m_titleRow->addWidget(heading, 1);
    layout->addLayout(m_titleRow);
    layout->addWidget(who);
    layout->addLayout(m_content);
    layout->addStretch();
    layout->addWidget(signOut, 0, Qt::AlignLeft);
}

void SignedInScreen::addTitleAction(QWidget *action)
{
    action->setParent(this);
    m_titleRow->addWidget(action);
}

QString SignedInScreen::shownIdentity() const
{
    return m_identity;
}
