/*
 * Registers the regular and bold DejaVu Sans files with Qt's application fonts, unless the family
 * is already known, so a call after a successful one does nothing.
 */
#include "pdf_font.h"

#include "logging.h"

#include <QFontDatabase>
#include <QStandardPaths>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Where the font package puts DejaVu Sans.
constexpr std::array<QStringView, 2> dejaVuFiles{u"fonts/truetype/dejavu/DejaVuSans.ttf",
                                                 u"fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

} // namespace

void PdfFont::ensureInstalled()
{
    if (QFontDatabase::hasFamily(family.toString()))
        return;
    for (const QStringView file : dejaVuFiles) {
        const QString path
            = QStandardPaths::locate(QStandardPaths::GenericDataLocation, file.toString());
        // locate() gives an empty path for a file it does not find, and addApplicationFont() gives
        // -1 for one it cannot load; either way the loop goes on.
        if (path.isEmpty() || QFontDatabase::addApplicationFont(path) < 0)
            qCWarning(lcApp).noquote() << u"[PDF] font not found: "_s + file;
    }
}
