#include "driver_screen.h"

#include "core/auth/app_roles.h"
#include "core/driver/driver_sound_service.h"
#include "core/l10n/s.h"
#include "core/platform/notices.h"
#include "screens/app/drawer_tile.h"

#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

DriverScreen::DriverScreen(AuthSession session, Services services, QWidget *parent)
    : SignedInScreen(AppRoles::label(AppRoles::driver.toString()), std::move(session),
                     services.navigator, parent)
    , m_sounds(services.sounds)
    , m_notices(services.notices)
    , m_workspace(new DriverWorkspaceSection(this->session(), services.workspace, this))
    , m_soundsEntry(AppSideDrawer::tile({}, {}, [this] { toggleSounds(); }))
    , m_drawer(
          new AppSideDrawer(this->session(), {m_soundsEntry}, std::nullopt, services.drawer, this))
    , m_menuButton(new QToolButton)
{
    contentLayout()->addWidget(m_workspace);
    connect(m_workspace, &DriverWorkspaceSection::tileTapped, this,
            &DriverScreen::workspaceTileTapped);

    m_menuButton->setObjectName(u"driverMenu"_s);
    m_menuButton->setText(u"☰"_s);
    m_menuButton->setToolTip(S::u(u"Меню"_s));
    m_menuButton->setAutoRaise(true);
    connect(m_menuButton, &QToolButton::clicked, m_drawer, &AppSideDrawer::open);
    addTitleAction(m_menuButton);

    showSoundsSwitch(m_sounds.enabled());
    connect(&m_sounds, &DriverSoundService::enabledChanged, this, &DriverScreen::showSoundsSwitch);
}

void DriverScreen::workspaceTileTapped(const QString &id)
{
    if (id == u"sounds")
        toggleSounds();
}

void DriverScreen::toggleSounds()
{
    const bool enabled = m_sounds.toggle();
    m_notices.post(enabled ? S::u(u"🔊 Звуки подій увімкнено"_s) : S::u(u"🔇 Звуки подій вимкнено"_s),
                   2s);
}

void DriverScreen::showSoundsSwitch(bool enabled)
{
    if (enabled)
        m_soundsEntry->setLabel(u"🔊"_s, S::u(u"🔊 Звуки подій: УВІМК"_s));
    else
        m_soundsEntry->setLabel(u"🔇"_s, S::u(u"🔇 Звуки подій: ВИМК"_s));
}
