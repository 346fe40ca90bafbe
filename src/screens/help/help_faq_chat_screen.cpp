/*
 * Shows a FaqConversation as bubbles and passes the typed questions to it. The conversation holds
 * the messages, and the layout of the talk holds one label for each. The constructor draws the
 * messages already there; ask() then adds labels just for those the conversation has gained, so
 * the two stay in the same order. The view follows the end through the scroll bar's range and not
 * through a call from ask().
 */
#include "help_faq_chat_screen.h"

#include "core/l10n/s.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr double faqBubbleShare = 0.85;

} // namespace

HelpFaqChatScreen::HelpFaqChatScreen(QList<FaqItem> items, ScreenNavigator &navigator,
                                     QWidget *parent)
    : QWidget(parent)
    , m_conversation(std::move(items))
    , m_talk(nullptr)
    , m_field(new QLineEdit(this))
{
    setObjectName(u"helpFaqChat"_s);
    auto *bar = new AppBar(S::u(u"💬 Помічник (FAQ)"_s), this);
    connect(bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked, &navigator,
            &ScreenNavigator::pop);

    auto *scroll = new QScrollArea(this);
    auto *talkHost = new QWidget(scroll);
    m_talk = new QVBoxLayout(talkHost);
    // The stretch stays the last item, with the bubbles inserted before it, so that a short talk
    // keeps to the top.
    m_talk->addStretch(1);
    scroll->setWidget(talkHost);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A new bubble gets its height when the layout runs, after addBubble() has returned. The jump
    // to the end therefore waits for the range to change; made right after the insertion, it would
    // stop at the old end.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, scroll,
            [scroll](int, int maximum) { scroll->verticalScrollBar()->setValue(maximum); });

    m_field->setObjectName(u"faqField"_s);
    m_field->setPlaceholderText(S::u(u"Ваше питання…"_s));
    auto *send = new QPushButton(u"➤"_s, this);
    send->setObjectName(u"faqSend"_s);
    connect(send, &QPushButton::clicked, this, &HelpFaqChatScreen::ask);
    connect(m_field, &QLineEdit::returnPressed, this, &HelpFaqChatScreen::ask);
    auto *composer = new QHBoxLayout;
    composer->setContentsMargins(8, 4, 8, 8);
    composer->addWidget(m_field, 1);
    composer->addWidget(send);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    column->addWidget(scroll, 1);
    column->addLayout(composer);
    for (const FaqConversation::Message &message : m_conversation.messages())
        addBubble(message);
}

QStringList HelpFaqChatScreen::shownTexts() const
{
    QStringList texts;
    // The bubbles become children of the scrolled widget when the layout takes them, so the search
    // by name has to go below the direct children.
    for (const QLabel *bubble : findChildren<QLabel *>(u"faqBubble"_s))
        texts << bubble->text();
    return texts;
}

void HelpFaqChatScreen::ask()
{
    // Marks where the new messages start: with 3 before the question and 5 after it, those at 3
    // and 4 get bubbles.
    const qsizetype before = m_conversation.messages().size();
    // A question the conversation does not take leaves the field as it was typed.
    if (!m_conversation.ask(m_field->text()))
        return;
    m_field->clear();
    for (qsizetype i = before; i < m_conversation.messages().size(); ++i)
        addBubble(m_conversation.messages().at(i));
}

void HelpFaqChatScreen::addBubble(const FaqConversation::Message &message)
{
    auto *bubble = new QLabel(message.text);
    bubble->setObjectName(u"faqBubble"_s);
    bubble->setProperty("fromUser", message.fromUser);
    bubble->setWordWrap(true);
    bubble->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Taken from the screen's width as the bubble is made: 800 gives 680, while 200 would give 170
    // and is raised to 240.
    bubble->setMaximumWidth(qMax(240, int(width() * faqBubbleShare)));
    bubble->setStyleSheet(u"background: %1; color: white; border-radius: 10px; padding: 8px;"_s.arg(
        message.fromUser ? u"#1565C0"_s : u"#424242"_s));
    // The last index is that of the stretch: the first bubble goes in at 0, the second at 1, and
    // the stretch moves down each time.
    m_talk->insertWidget(m_talk->count() - 1, bubble, 0,
                         message.fromUser ? Qt::AlignRight : Qt::AlignLeft);
}
