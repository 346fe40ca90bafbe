#pragma once

#include <QString>

// Hands a file, or a text alone, to the platform's share sheet, from which the user sends it on
// (a messenger, e-mail, a printer). Tests record what would have been shared.
class ShareSheet
{
public:
    virtual ~ShareSheet() = default;

    // False when the file could not be handed over.
    virtual bool shareFile(const QString &filePath, const QString &text) = 0;
    // False when the text could not be handed over.
    virtual bool shareText(const QString &text) = 0;
};
