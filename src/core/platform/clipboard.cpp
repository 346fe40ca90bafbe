/*
 * Reaches the system clipboard only through a GUI application, and lets a guard compare and clear
 * it on destruction. The guard keeps a reference, so its clipboard must outlive it.
 */
#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

QClipboard *systemClipboard()
{
    // The cast gives null both for a non-GUI application and when no application object exists.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::clipboard()
        : nullptr;
}

} // namespace

QString SystemClipboard::text() const
{
    const QClipboard *clipboard = systemClipboard();
    return clipboard ? clipboard->text() : QString();
}

void SystemClipboard::setText(const QString &text)
{
    if (QClipboard *clipboard = systemClipboard())
        clipboard->setText(text);
}

ClipboardGuard::ClipboardGuard(Clipboard &clipboard)
    : m_clipboard(clipboard)
{
}

ClipboardGuard::~ClipboardGuard()
{
    const QString held = m_clipboard.text();
    // Only an exact match with a remembered text is cleared.
    if (!held.isEmpty() && m_texts.contains(held))
        m_clipboard.setText(QString());
}

void ClipboardGuard::put(const QString &text)
{
    remember(text);
    m_clipboard.setText(text);
}

void ClipboardGuard::remember(const QString &text)
{
    if (!m_texts.contains(text))
        m_texts.append(text);
}
