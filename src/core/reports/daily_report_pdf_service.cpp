/*
 * Lays a finished report text out as a PDF, a bold title and then one paragraph per line, and can
 * pass the bytes to a writer that makes the file.
 */
#include "daily_report_pdf_service.h"

#include "report_pdf_document.h"

using namespace Qt::StringLiterals;

QByteArray DailyReportPdfService::document(const QString &text, const QString &title)
{
    ReportPdfDocument document(title, {.left = 28, .top = 28, .right = 28, .bottom = 28});
    document.addParagraph(title, {.points = 16, .bold = true}, 12);
    const ReportPdfDocument::TextStyle body{.points = 11, .lineSpacing = 1.2};
    // split() keeps empty parts, so the blank lines between the report's sections reach the page.
    for (const QString &line : text.split(u'\n')) {
        // A blank keeps the height of an empty line.
        document.addParagraph(line.isEmpty() ? u" "_s : line, body, 3);
    }
    return document.finish();
}

ReportFileOutcome DailyReportPdfService::buildFile(const ReportFileWriter &writer,
                                                   const QString &text, const QString &baseName,
                                                   const QString &title)
{
    return writer.writePdf(baseName, document(text, title));
}
