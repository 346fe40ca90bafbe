/*
 * Shares by way of the clipboard, a notice and the URL launcher, with shareFile() passing its text
 * through shareText().
 */
#include "clipboard_share_sheet.h"

#include "core/l10n/s.h"
#include "core/platform/clipboard.h"
#include "core/platform/notices.h"
#include "core/platform/url_launcher.h"

#include <QUrl>

using namespace Qt::StringLiterals;

ClipboardShareSheet::ClipboardShareSheet(Clipboard &clipboard, UrlLauncher &launcher,
                                         Notices &notices)
    : m_clipboard(clipboard)
    , m_launcher(launcher)
    , m_notices(notices)
{
}

bool ClipboardShareSheet::shareFile(const QString &filePath, const QString &text)
{
    // Without a text, the clipboard keeps its content and no notice appears.
    if (!text.isEmpty())
        shareText(text);
    // The result speaks for the opening of the file alone, not for the copied text.
    return m_launcher.openUrl(QUrl::fromLocalFile(filePath));
}

bool ClipboardShareSheet::shareText(const QString &text)
{
    m_clipboard.setText(text);
    m_notices.post(S::u(u"Текст скопійовано — вставте його в месенджер"_s));
    return true;
}
