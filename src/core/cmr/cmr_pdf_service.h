#pragma once

#include "core/models/cmr/cmr_document.h"

#include <QString>
#include <QStringList>

class ShareSheet;
class UrlLauncher;

// Prints a note as a PDF: three or four copies in the colours of the paper originals (the red
// sender copy only when asked for) and one page per attached picture that exists, in A4 with
// DejaVu Sans embedded so that Cyrillic texts print. The file "cmr_" + note id + ".pdf" goes
// into the output folder, made when missing, where the user finds it again; it is then handed
// to the share sheet or the viewer. Text is laid out with the platform's fonts, so a
// QGuiApplication must exist.
class CmrPdfService
{
public:
    // The file written, or why there is none (the file could not be written, a picture could
    // not be read) or why it was not shared or opened: then the file is there all the same.
    struct Result
    {
        QString filePath;
        QString error;

        [[nodiscard]] bool ok() const { return error.isEmpty(); }
    };

    CmrPdfService(QString outputFolder, ShareSheet &shareSheet);

    // Writes the file and shares it with the text "CMR " + note id.
    Result generateAndShare(const CmrDocument &document, const QStringList &attachmentPaths,
                            bool includeRedCopy);
    // Writes the file and opens it in the desktop's viewer for it.
    Result generateAndOpen(const CmrDocument &document, const QStringList &attachmentPaths,
                           bool includeRedCopy, UrlLauncher &viewer);
    // Writes the file only.
    Result generate(const CmrDocument &document, const QStringList &attachmentPaths,
                    bool includeRedCopy);

private:
    // The file for the note in the output folder; empty, with the reason, when the name would
    // lead out of it.
    [[nodiscard]] QString outputPath(const QString &cmrId, QString *why) const;
    // The file written, then handed on; the reason when either fails.
    template<typename HandOn>
    Result generateAnd(const CmrDocument &document, const QStringList &attachmentPaths,
                       bool includeRedCopy, HandOn handOn, QStringView failure);

    QString m_outputFolder;
    ShareSheet &m_shareSheet;
};
