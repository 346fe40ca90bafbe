#include "cargo_card_scan_screen.h"

#include "core/l10n/s.h"
#include "screens/app/app_bar.h"
#include "screens/app/screen_navigator.h"

#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CargoCardScanScreen::CargoCardScanScreen(ScreenContext context, QWidget *parent)
    : QWidget(parent)
    , m_navigator(context.navigator)
    , m_bar(new AppBar(u"Cargo Card"_s, this))
{
    connect(m_bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked, this,
            [this] { finish(std::nullopt); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addStretch();
}

void CargoCardScanScreen::finish(const std::optional<AuthSession> &linked)
{
    if (std::exchange(m_finished, true))
        return;
    Q_EMIT finished(linked);
    m_navigator.pop();
}
