#pragma once

#include <QString>

// Hands a file to the platform's share sheet with an accompanying text, from which the user
// sends it on (a messenger, e-mail, a printer). Tests record what would have been shared.
class ShareSheet
{
public:
    virtual ~ShareSheet() = default;

    // False when the file could not be handed over.
    virtual bool shareFile(const QString &filePath, const QString &text) = 0;
};
