/*
 * Lays out a centred column of fixed texts on a dark background, with the account's phone number
 * in the explanation. The only control is the sign-out button, which passes the request to the
 * navigator; AppShell listens there and does the signing out.
 */
#include "desktop_driver_hint.h"

#include "core/l10n/s.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/theme/app_theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DesktopDriverHint::DesktopDriverHint(AuthSession session, ScreenNavigator &navigator,
                                     QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
{
    // A plain child widget does not paint its palette's Window colour by itself; without this the
    // dark background set below would not show.
    setAutoFillBackground(true);
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor::fromRgba(AppTheme::Colors::background));
    setPalette(dark);

    const auto centred = [this](const QString &text, const QString &style) {
        auto *label = new QLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(style);
        return label;
    };
    QLabel *check = centred(u"✔"_s, u"color: #66BB6A; font-size: 40px;"_s);
    QLabel *success = centred(S::u(u"Вхід успішний"_s), u"color: #66BB6A; font-size: 16px;"_s);
    QLabel *phone = centred(u"📱"_s, u"color: #FFB300; font-size: 40px;"_s);
    QLabel *headline = centred(S::u(u"Режим водія — на Android/iPhone"_s),
                               u"color: white; font-weight: bold; font-size: 20px;"_s);
    headline->setObjectName(u"headline"_s);
    QLabel *text = centred(u"Trabbet Desktop — для планінгу, адміністрування та локацій.\n"
                           "Цей акаунт = лише водій ("_s
                               + m_session.phone() + u").\n"_s
                               + S::u(u"Для Windows потрібна роль planner / owner / admin або "
                                      "«Співробітник локації»."_s),
                           u"color: #90A4AE;"_s);
    text->setObjectName(u"explanation"_s);
    auto *signOut = new QPushButton(u"⎋ "_s + S::u(u"Вийти"_s), this);
    signOut->setObjectName(u"outlined"_s);
    // The navigator is the receiver, so this screen needs no slot or knowledge of the window.
    connect(signOut, &QPushButton::clicked, &navigator, &ScreenNavigator::requestSignOut);

    auto *layout = new QVBoxLayout(this);
    // This stretch and the one at the end share the spare height equally, which keeps the column
    // in the middle.
    layout->addStretch();
    for (QWidget *widget : std::initializer_list<QWidget *>{check, success, phone, headline, text})
        layout->addWidget(widget);
    layout->addSpacing(16);
    layout->addWidget(signOut, 0, Qt::AlignHCenter);
    layout->addStretch();
}
