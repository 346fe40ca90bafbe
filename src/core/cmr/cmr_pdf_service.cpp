/*
 * Writes a note and its pictures to a PDF file and, if asked, passes the file on to be shared or
 * opened. The public calls that hand the file on go through generateAnd, which runs generate first
 * and stops at its error. Within generate the order matters: the path is settled and the pictures
 * are read before the output is opened, then the copies and the attachments are drawn, the painter
 * is ended and the file is committed. Failures come back as text in the result, and an empty error
 * means success.
 */
#include "cmr_pdf_service.h"

#include "cmr_logging.h"
#include "cmr_pdf_content.h"
#include "cmr_pdf_painter.h"

#include "core/platform/pdf_font.h"
#include "core/platform/share_sheet.h"
#include "core/platform/url_launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr double copyMargin = 22;
constexpr double attachmentMargin = 20;

// The page less the margin on all four sides, in points. An A4 page is 595 by 842, so a margin of
// 22 gives an area of 551 by 798 starting at (22, 22).
QRectF pageArea(const QPdfWriter &writer, double margin)
{
    const QSizeF size = writer.pageLayout().fullRect(QPageLayout::Point).size();
    return QRectF(QPointF(margin, margin), size - QSizeF(2 * margin, 2 * margin));
}

} // namespace

CmrPdfService::CmrPdfService(QString outputFolder, ShareSheet &shareSheet)
    : m_outputFolder(std::move(outputFolder))
    , m_shareSheet(shareSheet)
{
    PdfFont::ensureInstalled();
}

QString CmrPdfService::outputPath(const QString &cmrId, QString *why) const
{
    const QDir folder(m_outputFolder);
    // Makes the folder itself along with any missing parents, and succeeds when it is already
    // there.
    if (!folder.mkpath(u"."_s)) {
        *why = u"the output folder cannot be made"_s;
        return QString();
    }
    const QString path = folder.absoluteFilePath(CmrPdfContent::fileName(cmrId));
    const QFileInfo file(path);
    // A name with a folder in it, such as "a/b.pdf", would give the file a different parent folder
    // from the output folder and is refused here.
    if (file.absolutePath() != folder.absolutePath()) {
        *why = u"the file name leads out of the output folder"_s;
        return QString();
    }
    // A link left at that name would have the file written where it points.
    if (file.isSymLink() && !QFile::remove(path)) {
        *why = u"a link stands at the file's name"_s;
        return QString();
    }
    return path;
}

CmrPdfService::Result CmrPdfService::generate(const CmrDocument &document,
                                              const QStringList &attachmentPaths,
                                              bool includeRedCopy)
{
    Result result;
    const QString path = outputPath(document.cmrId, &result.error);
    if (path.isEmpty())
        return result;

    struct Attachment
    {
        QString title;
        QImage picture;
    };
    // Every picture is read before the output is opened, so one that cannot be read ends the call
    // with an earlier PDF of the same name still in place.
    QList<Attachment> attachments;
    for (const QString &attachmentPath : attachmentPaths) {
        const QFileInfo file(attachmentPath);
        // A path with no file behind it is skipped without an error, unlike a file that exists but
        // cannot be read, which stops the whole PDF.
        if (!file.exists())
            continue;
        QImageReader reader(attachmentPath);
        // Applies the orientation stored in the picture, so a photo taken with the camera turned
        // is printed upright.
        reader.setAutoTransform(true);
        const QImage picture = reader.read();
        if (picture.isNull()) {
            result.error
                = u"picture %1 cannot be read: %2"_s.arg(file.fileName(), reader.errorString());
            return result;
        }
        attachments.append({u"Додаток: "_s + file.fileName(), picture});
    }

    // The data goes to a temporary file that takes the final name at commit, so a failure before
    // then leaves no half-written PDF under that name.
    QSaveFile output(path);
    if (!output.open(QIODevice::WriteOnly)) {
        result.error = output.errorString();
        return result;
    }
    QPdfWriter writer(&output);
    // At 72 dots per inch one painter unit is one point, the unit in which the pages are laid out.
    writer.setResolution(72);
    // The page's own margins are zero, so the painter's origin is the corner of the paper and
    // pageArea alone sets the margins. The layout has to be set before the painter begins, as that
    // starts the first page.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
    writer.setTitle(CmrPdfContent::shareText(document));
    writer.setCreator(u"Trabbet"_s);
    QPainter painter;
    if (!painter.begin(&writer)) {
        output.cancelWriting();
        result.error = u"the PDF cannot be started"_s;
        return result;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    CmrPdfPainter pages(painter, PdfFont::family.toString());
    const QList<CmrPdfContent::Box> boxes = CmrPdfContent::boxes(document);
    const QString footer = CmrPdfContent::footer(document);
    bool first = true;
    for (const CmrPdfContent::Copy &copy : CmrPdfContent::printedCopies(includeRedCopy)) {
        // Beginning the painter has already opened the first page, so a new one is asked for from
        // the second copy on; otherwise the PDF would start with a blank page.
        if (!std::exchange(first, false))
            writer.newPage();
        pages.paintCopy(pageArea(writer, copyMargin), copy, boxes, footer);
    }
    for (const Attachment &attachment : std::as_const(attachments)) {
        writer.newPage();
        pages.paintAttachment(pageArea(writer, attachmentMargin), attachment.title,
                              attachment.picture);
    }
    // Ending the painter writes the closing parts of the PDF, so it has to come before the commit.
    painter.end();
    if (!output.commit()) {
        result.error = output.errorString();
        return result;
    }
    // The path is set after the commit alone, so a result that failed earlier carries an error and
    // no path.
    result.filePath = path;
    return result;
}

template<typename HandOn>
CmrPdfService::Result
CmrPdfService::generateAnd(const CmrDocument &document, const QStringList &attachmentPaths,
                           bool includeRedCopy, HandOn handOn, QStringView failure)
{
    Result result = generate(document, attachmentPaths, includeRedCopy);
    if (!result.ok()) {
        qCWarning(lcCmr).noquote() << u"[CMR] PDF not written: "_s + result.error;
        return result;
    }
    // When handing on fails the result holds both the path and an error: ok() is then false
    // although the file has been written.
    if (!handOn(result.filePath)) {
        result.error = failure.toString();
        qCWarning(lcCmr).noquote() << u"[CMR] "_s + result.error;
    }
    return result;
}

CmrPdfService::Result CmrPdfService::generateAndShare(const CmrDocument &document,
                                                      const QStringList &attachmentPaths,
                                                      bool includeRedCopy)
{
    // The document is captured by reference, which holds because generateAnd calls this before it
    // returns.
    const auto share = [this, &document](const QString &path) {
        return m_shareSheet.shareFile(path, CmrPdfContent::shareText(document));
    };
    return generateAnd(document, attachmentPaths, includeRedCopy, share,
                       u"the PDF could not be shared");
}

CmrPdfService::Result CmrPdfService::generateAndOpen(const CmrDocument &document,
                                                     const QStringList &attachmentPaths,
                                                     bool includeRedCopy, UrlLauncher &viewer)
{
    // Building the URL from a local path escapes characters such as "#" that would otherwise be
    // read as part of the URL's syntax.
    const auto open
        = [&viewer](const QString &path) { return viewer.openUrl(QUrl::fromLocalFile(path)); };
    return generateAnd(document, attachmentPaths, includeRedCopy, open,
                       u"the PDF could not be opened");
}
