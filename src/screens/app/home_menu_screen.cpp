#include "home_menu_screen.h"

using namespace Qt::StringLiterals;

HomeMenuScreen::HomeMenuScreen(AuthSession session, ScreenContext context, QWidget *parent)
    : SignedInScreen(u"Trabbet"_s, std::move(session), context, parent)
{
}
