#pragma once

#include <QStringView>

// The font the program's PDF documents are set in: DejaVu Sans covers Latin and Cyrillic
// letters, so Ukrainian texts print. Text is laid out with the platform's fonts, so a
// QGuiApplication must exist.
namespace PdfFont {

inline constexpr QStringView family = u"DejaVu Sans";

// Adds the family from the font package's files when the platform's font database does not
// list it; a file that is missing is logged, and the platform's fallback font is used.
void ensureInstalled();

} // namespace PdfFont
