#pragma once

#include "core/platform/share_sheet.h"

class Clipboard;
class Notices;
class UrlLauncher;

// The desktop's share sheet, which has no system sheet to hand things to: a text goes to the
// clipboard, and a notice says so, for the user to paste where it is meant to go; a file opens
// in the desktop's application for it, with its text on the clipboard.
class ClipboardShareSheet final : public ShareSheet
{
public:
    ClipboardShareSheet(Clipboard &clipboard, UrlLauncher &launcher, Notices &notices);

    bool shareFile(const QString &filePath, const QString &text) override;
    bool shareText(const QString &text) override;

private:
    Clipboard &m_clipboard;
    UrlLauncher &m_launcher;
    Notices &m_notices;
};
