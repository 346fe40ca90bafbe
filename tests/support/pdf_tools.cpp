/*
 * Runs poppler's command-line tools as child processes and examines their results, either as text
 * or as a rendered page image whose pixels can be counted by colour.
 */
#include "pdf_tools.h"

#include <QDir>
#include <QProcess>

using namespace Qt::StringLiterals;

QString PdfTools::poppler(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // A tool that cannot start, takes over 30 seconds or exits with an error code gives no output.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QImage PdfTools::renderedPage(const QString &pdf, int page, const QString &folder)
{
    const QString prefix = QDir(folder).filePath(u"page"_s);
    const QString number = QString::number(page);
    // With -singlefile the tool adds no page number, so the image is named page.ppm.
    poppler(u"pdftoppm"_s,
            {u"-r"_s, u"36"_s, u"-f"_s, number, u"-l"_s, number, u"-singlefile"_s, pdf, prefix});
    return QImage(prefix + u".ppm"_s);
}

int PdfTools::pixelsOf(const QImage &page, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            // Each channel may differ by up to 6: a red of 100 matches 94 to 106.
            if (std::abs(pixel.red() - colour.red()) <= 6
                && std::abs(pixel.green() - colour.green()) <= 6
                && std::abs(pixel.blue() - colour.blue()) <= 6)
                ++count;
        }
    }
    return count;
}
