#pragma once

#include "core/help/faq_conversation.h"

#include <QWidget>

class QLineEdit;
class QVBoxLayout;
class ScreenNavigator;

// The FAQ assistant as a chat: the driver's questions on the right, the answers from the help
// cards on the left, all offline; the talk is gone when the screen closes.
class HelpFaqChatScreen final : public QWidget
{
    Q_OBJECT

public:
    HelpFaqChatScreen(QList<FaqItem> items, ScreenNavigator &navigator, QWidget *parent = nullptr);

    [[nodiscard]] const FaqConversation &conversation() const { return m_conversation; }
    // The texts of the bubbles shown, in order.
    [[nodiscard]] QStringList shownTexts() const;

private:
    void ask();
    void addBubble(const FaqConversation::Message &message);

    FaqConversation m_conversation;
    QVBoxLayout *m_talk;
    QLineEdit *m_field;
};
