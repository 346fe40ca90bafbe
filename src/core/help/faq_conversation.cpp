/*
 * Keeps the chat as a growing list in which each accepted question is followed by its reply.
 */
#include "faq_conversation.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

// The greeting is looked up once, here, so the list is non-empty from the start.
FaqConversation::FaqConversation(QList<FaqItem> items)
    : m_items(std::move(items))
    , m_messages{{false,
                  S::u(u"Запитайте коротко (наприклад: «старт зміни», «CMR», «оновлення»). "
                       u"Відповіді з довідки на телефоні — без інтернету. Онлайн AI — пізніше, "
                       u"лише для підказок екрану."_s)}}
{
}

bool FaqConversation::ask(const QString &question)
{
    const QString text = question.trimmed();
    if (text.isEmpty())
        return false;
    const std::optional<QString> answer = HelpFaqAssistant::answer(text, m_items);
    // Both messages go in together, so after the greeting questions and replies alternate.
    m_messages
        << Message{true, text}
        << Message{false,
                   answer.value_or(S::u(
                       u"Не знайшов у довідці. Спробуйте інші слова або ☰ → «Написати нам»."_s))};
    return true;
}
