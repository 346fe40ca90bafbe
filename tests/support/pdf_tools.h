#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

// Reads the PDFs the tests write through poppler's tools (pdftotext, pdfinfo, pdffonts,
// pdftoppm).
namespace PdfTools {

// The output of one of poppler's tools; empty when it could not run.
QString poppler(const QString &tool, const QStringList &arguments);

// A page (from 1) of the PDF rendered at 36 dpi into the folder; a null image when it could not
// be rendered.
[[nodiscard]] QImage renderedPage(const QString &pdf, int page, const QString &folder);

// How many pixels of the page have the colour (within a small tolerance for antialiasing).
[[nodiscard]] int pixelsOf(const QImage &page, const QColor &colour);

} // namespace PdfTools
