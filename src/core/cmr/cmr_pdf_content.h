#pragma once

#include "core/models/cmr/cmr_document.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>

// What the printed note shows, apart from how it is drawn: the four copies in the colours of
// the paper originals, the rows of the box grid, the label and printed value of every box, the
// footer and the file name.
namespace CmrPdfContent {

// One printed copy of the note.
struct Copy
{
    QColor frame;
    QColor fill;
    QStringView title;
    QStringView subtitle1;
    QStringView subtitle2;
};

// Red for the sender (printed only when asked for), blue for the consignee, green for the
// carrier, grey for the administration.
[[nodiscard]] const std::array<Copy, 4> &copies();
// The copies to print, in order.
[[nodiscard]] QList<Copy> printedCopies(bool includeRedCopy);

// One box as printed.
struct Box
{
    int number = 0;
    QString label;
    QString value;
};

// A row of the grid: its boxes with their share of the width, the gap between them and the
// least height of the row.
struct Row
{
    struct Cell
    {
        int box;
        int flex;
    };
    QList<Cell> cells;
    double gap = 0;
    double minimumHeight = 36;
};

[[nodiscard]] const QList<Row> &rows();
// The 24 boxes in box order, each label without the number its cell prints. The note's own
// texts are printed, with what stands in for an empty box 4, 6, 13 or 21; box 16 shows the
// carrier and box 18 the vehicle lines before the note's loading and unloading times.
[[nodiscard]] QList<Box> boxes(const CmrDocument &document);

[[nodiscard]] QString footer(const CmrDocument &document);
// "cmr_" and the note id with every character but A-Z, a-z, 0-9, "_" and "-" left out, and
// ".pdf": an id from a backend row can name no other file or folder.
[[nodiscard]] QString fileName(const QString &cmrId);
[[nodiscard]] QString shareText(const CmrDocument &document);

} // namespace CmrPdfContent
