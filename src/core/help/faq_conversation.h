#pragma once

#include "help_faq_assistant.h"

#include <QList>
#include <QString>

// The driver's talk with the offline help: his questions and the assistant's answers, opened by
// the assistant's greeting; it lives as long as the screen that shows it.
class FaqConversation
{
public:
    struct Message
    {
        bool fromUser = false;
        QString text;

        friend bool operator==(const Message &, const Message &) = default;
    };

    explicit FaqConversation(QList<FaqItem> items);

    [[nodiscard]] const QList<Message> &messages() const { return m_messages; }
    // Adds the trimmed question and its answer (or the reply that nothing was found); false,
    // and nothing added, for a blank question.
    bool ask(const QString &question);

private:
    QList<FaqItem> m_items;
    QList<Message> m_messages;
};
