/*
 * Shows a back button, a hint and two cards: one opens the cargo card scan, the other only posts a
 * notice. The scan runs on the navigator as a screen of its own and reports through its finished
 * signal; a linked session replaces m_session, and the card's text is then written again from it.
 * So m_session is the single source of what the cargo card shows.
 */
#include "passes_menu_screen.h"

#include "core/l10n/s.h"
#include "core/platform/notices.h"
#include "screens/cargo/cargo_card_scan_screen.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton *card(QWidget *parent)
{
    auto *entry = new QPushButton(parent);
    entry->setStyleSheet(u"QPushButton { text-align: left; padding: 14px 16px; "
                         "border-radius: 10px; background: #2A2A2A; }"_s);
    return entry;
}

} // namespace

// The navigator and the opener are kept as references and used on later clicks, so both must
// outlive this screen.
PassesMenuScreen::PassesMenuScreen(AuthSession session, Services services, QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_navigator(services.navigator)
    , m_screens(services.screens)
    , m_bar(new AppBar(S::u(u"Перепустки та картки"_s), this))
    , m_cargoCard(card(this))
    , m_alfapass(card(this))
{
    setObjectName(u"passesMenu"_s);
    connect(m_bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked, &m_navigator,
            &ScreenNavigator::pop);

    auto *hint = new QLabel(
        S::u(u"Cargo Card, Alfapass та подібні перепустки — тут. Вони НЕ є паролем для входу."_s),
        this);
    hint->setObjectName(u"muted"_s);
    hint->setWordWrap(true);
    m_cargoCard->setObjectName(u"cargoCardEntry"_s);
    connect(m_cargoCard, &QPushButton::clicked, this, &PassesMenuScreen::openCargoCardScan);
    m_alfapass->setObjectName(u"alfapassEntry"_s);
    m_alfapass->setText(u"📶  "_s + S::u(u"Alfapass / NFC"_s) + u'\n' + S::u(u"Скоро"_s) + u"  ⏳"_s);
    Notices *const notices = &services.notices;
    // With notices as the context object the connection ends when either the button or the notices
    // object is destroyed.
    connect(m_alfapass, &QPushButton::clicked, notices, [notices] {
        notices->post(S::u(u"Alfapass / NFC — скоро. Поки додайте Cargo Card вручну."_s),
                      std::chrono::seconds(4));
    });
    showCargoCard();

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(12);
    body->addWidget(hint);
    body->addWidget(m_cargoCard);
    body->addWidget(m_alfapass);
    body->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addLayout(body, 1);
}

void PassesMenuScreen::showCargoCard()
{
    // A missing card and a card with an empty number read alike, as an invitation to add one; the
    // number 123 gives "Прив'язано: 123" on the second line.
    const QString number = m_session.cargoCard() ? m_session.cargoCard()->cardNumber : QString();
    const QString subtitle = number.isEmpty() ? S::u(u"Додати / відсканувати картку"_s)
                                              : S::u(u"Прив'язано"_s) + u": "_s + number;
    m_cargoCard->setText(u"🪪  "_s + S::u(u"Cargo Card"_s) + u'\n' + subtitle);
}

void PassesMenuScreen::openCargoCardScan()
{
    PassesMenuScreen::Opener *const screens = &m_screens;
    const AuthSession session = m_session;
    // push() has to have put the screen on top by the time it returns, because the next line looks
    // it up there.
    m_navigator.push([screens, session] { return screens->cargoCardScan(session); });
    auto *scan = qobject_cast<CargoCardScanScreen *>(m_navigator.top());
    if (!scan)
        return; // the error panel stands in for a screen that failed to build
    connect(scan, &CargoCardScanScreen::finished, this,
            [this](const std::optional<AuthSession> &linked) {
                // An empty optional leaves the session and the card as they were.
                if (!linked)
                    return;
                m_session = *linked;
                showCargoCard();
            });
}
