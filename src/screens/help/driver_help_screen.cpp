/*
 * Builds the help page once, in the constructor: a bar whose back button pops the navigator, and
 * under it a scrolled column with the note, the button to the assistant and a card for each FAQ
 * item. No widget is kept in a field; the Qt parents own them, and the signal connections carry
 * the behaviour afterwards. Each card opens and closes by itself, so several answers can be open
 * at once.
 */
#include "driver_help_screen.h"

#include "core/help/driver_help_items.h"
#include "core/l10n/s.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A card of the help: the question, and its answer shown after a tap on it.
QWidget *helpCard(const FaqItem &item, QWidget *parent)
{
    auto *card = new QWidget(parent);
    card->setObjectName(u"helpCard"_s);
    auto *title = new QToolButton(card);
    title->setObjectName(u"helpCardTitle"_s);
    title->setText(item.title);
    title->setCheckable(true);
    title->setToolButtonStyle(Qt::ToolButtonTextOnly);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *body = new QLabel(item.body, card);
    body->setObjectName(u"helpCardBody"_s);
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden by hand to match the unchecked title: toggled comes only on a change, so nothing else
    // would hide the answer at the start.
    body->setVisible(false);
    // The checked state goes straight into setVisible: the first tap sends true and shows the
    // answer, the second sends false and hides it.
    QObject::connect(title, &QToolButton::toggled, body, &QLabel::setVisible);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 4, 12, 4);
    column->addWidget(title);
    column->addWidget(body);
    return card;
}

} // namespace

DriverHelpScreen::DriverHelpScreen(const QString &guideUrl, ScreenNavigator &navigator,
                                   FaqOpener openFaq, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"driverHelp"_s);
    auto *bar = new AppBar(S::u(u"❓ Допомога"_s), this);
    connect(bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked, &navigator,
            &ScreenNavigator::pop);

    // Made without a parent; setWidget() below hands it to the scroll area, which then owns it
    // with the note and the cards.
    auto *content = new QWidget;
    auto *cards = new QVBoxLayout(content);
    auto *note = new QLabel(S::u(u"Довідка водія. Вступ і повна інструкція також на сайті:"_s)
                                + u'\n' + guideUrl,
                            content);
    note->setObjectName(u"helpNote"_s);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    auto *ask = new QPushButton(u"💬  "_s + S::u(u"Запитати в довідці"_s), content);
    ask->setObjectName(u"helpAsk"_s);
    // The opener must hold a callable, as an empty std::function throws when it is called.
    connect(ask, &QPushButton::clicked, this, std::move(openFaq));
    cards->addWidget(note);
    cards->addWidget(ask);
    for (const FaqItem &item : DriverHelpItems::all(guideUrl))
        cards->addWidget(helpCard(item, content));
    // Takes the spare height, so that closed cards stay together at the top.
    cards->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    column->addWidget(scroll, 1);
}
