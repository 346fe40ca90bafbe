/*
 * Builds the super-administrator's start page: greeting lines, titled sections of large buttons
 * and a closing note. The buttons are created in the initialiser list and only later connected and
 * laid out. A click hands the navigator a function that makes the next screen through the opener,
 * and the screens that need a session get the one whose context was reset here.
 */
#include "super_admin_hub_screen.h"

#include "core/l10n/s.h"
#include "screens/chrome/screen_navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// hubButton() is called while the members are still being set. That works because the base class
// is already built and the method uses only its arguments and this as the parent.
SuperAdminHubScreen::SuperAdminHubScreen(AuthSession session, Services services, QWidget *parent)
    : SignedInScreen(u"Super-Admin Hub"_s, std::move(session), services.navigator, parent)
    , m_platformAdmin(hubButton(QColor(0x5E, 0x35, 0xB1),
                                S::u(u"PLATFORM ADMIN\n(усі організації та users)"_s)))
    , m_simulation(hubButton(QColor(0x37, 0x47, 0x4F),
                             S::u(u"DEV СИМУЛЯЦІЯ\n(AUTO / маршрут / корекція без поля)"_s)))
    , m_asEmployee(hubButton(QColor(0x1E, 0x88, 0xE5),
                             S::u(u"УВІЙТИ ЯК РОЛЛЮ\n(водій / адмін / планер / логіст)"_s)))
    , m_clientTest(hubButton(QColor(0x00, 0x89, 0x7B),
                             S::u(u"ТЕСТ ІНШОЇ ОРГАНІЗАЦІЇ\n(обрати fleet → роль)"_s)))
{
    setObjectName(u"superAdminHub"_s);
    new PlatformModeExit(services.platform, this);
    addTitleAction(new GlobalAppBarActions(Qt::white, services.bar));
    // Services is a parameter and ends with the constructor, so the click handlers copy these
    // pointers to the objects it refers to. Both objects must outlive the buttons.
    ScreenNavigator *const navigator = &services.navigator;
    SuperAdminHubScreen::Opener *const screens = &services.screens;
    // The parameter was moved into the base class, so the session has to be read back through
    // this->session().
    const AuthSession home = this->session().resetContext();
    // Without a name the phone stands in, so 123 is greeted as +123.
    const QString name = home.name().isEmpty() ? u"+"_s + home.phone() : home.name();
    m_greeting = {S::u(u"Вітаємо"_s) + u", "_s + name,
                  S::u(u"Домашня org"_s) + u": "_s + home.homeCompanyId().toUpper()};
    for (const QString &line : std::as_const(m_greeting))
        contentLayout()->addWidget(new QLabel(line, this));

    connect(m_platformAdmin, &QPushButton::clicked, this, [navigator, screens, home] {
        // The inner function holds its own copies, so it does not depend on the click handler's
        // variables still being there when it is called.
        navigator->push([screens, home] { return screens->platformAdmin(home); });
    });
    connect(m_simulation, &QPushButton::clicked, this, [navigator, screens] {
        navigator->push([screens] { return screens->devScenarios(); });
    });
    connect(m_asEmployee, &QPushButton::clicked, this, [navigator, screens, home] {
        navigator->push([screens, home] { return screens->brenmoorRolePick(home); });
    });
    connect(m_clientTest, &QPushButton::clicked, this, [navigator, screens, home] {
        navigator->push([screens, home] { return screens->clientOrgTest(home); });
    });
    m_simulation->setObjectName(u"devSimulation"_s);

    addSection(S::u(u"🛠 Режим розробника"_s));
    contentLayout()->addWidget(m_platformAdmin);
    contentLayout()->addWidget(m_simulation);
    addSection(S::u(u"🏢 Brenmoor — ви як працівник"_s));
    contentLayout()->addWidget(m_asEmployee);
    addSection(S::u(u"🧪 Тест клієнта"_s));
    contentLayout()->addWidget(m_clientTest);
    auto *note = new QLabel(S::u(u"Логін лишається строгим (phone + brenmoor). "_s)
                                + S::u(u"Тест інших org — тільки через це меню."_s),
                            this);
    note->setWordWrap(true);
    note->setStyleSheet(u"color: #9E9E9E; font-size: 11px;"_s);
    contentLayout()->addWidget(note);
}

QStringList SuperAdminHubScreen::greetingLines() const
{
    return m_greeting;
}

QPushButton *SuperAdminHubScreen::hubButton(const QColor &color, const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setMinimumHeight(72);
    // The width stretches with the page, while the height keeps to the size hint and does not fall
    // below the minimum set above.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // QColor::name() gives the #rrggbb form that style sheets read: 0x5E, 0x35, 0xB1 becomes
    // #5e35b1.
    button->setStyleSheet(
        u"QPushButton { background: %1; color: white; border: none; "
        "font-size: 13pt; font-weight: bold; padding: 8px; }"_s.arg(color.name()));
    return button;
}

void SuperAdminHubScreen::addSection(const QString &title)
{
    auto *section = new QLabel(title, this);
    section->setStyleSheet(u"font-weight: bold;"_s);
    contentLayout()->addSpacing(16);
    contentLayout()->addWidget(section);
}
