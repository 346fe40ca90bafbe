/*
 * Keeps a plain text editor as tall as its wrapped text, within a limit, and turns Enter into a
 * signal. Each text change sets a new fixed height, and the size hints use the same calculation,
 * so layouts agree with it. Sending and clearing the text are left to the signal's receiver.
 */
#include "chat_composer_field.h"

#include <QKeyEvent>
#include <QTextBlock>

#include <algorithm>

ChatComposerField::ChatComposerField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        setFixedHeight(heightForLines());
        updateGeometry();
    });
    setFixedHeight(heightForLines());
}

int ChatComposerField::heightForLines() const
{
    int lines = 0;
    // Wrapped lines count, and a paragraph not laid out yet counts as one: paragraphs of 2, 0 and
    // 3 lines make 2 + 1 + 3 = 6, shown as 4.
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    const int shown = std::clamp(lines, 1, maxVisibleLines);
    const QMargins margins = contentsMargins();
    return shown * fontMetrics().lineSpacing() + int(2 * document()->documentMargin())
        + margins.top() + margins.bottom() + 2 * frameWidth();
}

QSize ChatComposerField::sizeHint() const
{
    return {QPlainTextEdit::sizeHint().width(), heightForLines()};
}

QSize ChatComposerField::minimumSizeHint() const
{
    return {QPlainTextEdit::minimumSizeHint().width(), heightForLines()};
}

void ChatComposerField::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Returning without the base call keeps the line break out of the text.
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        Q_EMIT submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
