/*
 * Lays out and draws the pages of a printed note, working out every height from the text before
 * anything is painted. Measuring and drawing wrap text through the same laidOut call, so a block
 * takes on paper the room that was reckoned for it. For a copy, paintCopy draws the frame, asks
 * copyHeight for the room needed, picks a scale and lets paintCopyContent repeat the same sums
 * from top to bottom, row by row and box by box. A change to a padding or gap therefore has to
 * reach both the measuring and the painting side. An attachment page takes a shorter path, with a
 * title and one fitted picture.
 */
#include "cmr_pdf_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QColor white(0xFF, 0xFF, 0xFF);
const QColor greyText(0x42, 0x42, 0x42);
const QColor boxFill(0xFA, 0xFA, 0xFA);
const QColor boxBorder(0xBD, 0xBD, 0xBD);

// The padding is counted from the inner edge of the border, so a copy's content starts 2.5 + 10 =
// 12.5 points inside the page area on each side.
constexpr double frameBorder = 2.5;
constexpr double framePadding = 10;
constexpr double boxPadding = 5;
constexpr QSizeF numberCell(16, 14);
constexpr double numberGap = 4;
constexpr double valueGap = 3;
// Pictures are embedded at this resolution at most, whatever the camera gave.
constexpr double pictureDotsPerPoint = 200.0 / 72.0;

} // namespace

// The painter is held by reference and its device is used for measuring too, so it has to be
// active on its device before a text is measured and has to outlive this object.
CmrPdfPainter::CmrPdfPainter(QPainter &painter, QString fontFamily)
    : m_painter(painter)
    , m_fontFamily(std::move(fontFamily))
{
}

// The size is set in points, which equal the painter's units only on a device of 72 dots per inch;
// at another resolution the text would no longer match the paddings and cell sizes.
QFont CmrPdfPainter::font(const Style &style) const
{
    QFont font(m_fontFamily);
    font.setPointSizeF(style.points);
    font.setBold(style.bold);
    return font;
}

namespace {

// The text laid out in lines of the width, on the painter's device so that sizes are points.
std::unique_ptr<QTextLayout> laidOut(const QString &text, const QFont &font, double width,
                                     double leading, const QPaintDevice *device)
{
    // A text layout holds one paragraph and does not break at a line feed, so each one becomes a
    // line separator, which does force a new line. The replacement works on a copy and leaves the
    // caller's text alone.
    auto layout = std::make_unique<QTextLayout>(QString(text).replace(u'\n', QChar::LineSeparator),
                                                font, device);
    QTextOption option;
    // Lines break between words where they can; a single word longer than the width, such as a
    // long reference number, is broken inside instead of running out of its box.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    double y = 0;
    // createLine gives an invalid line once the text is used up, which ends the loop. The width
    // has to be set before the height is read, as it decides what the line holds.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
    }
    layout->endLayout();
    return layout;
}

double heightOf(const QTextLayout &layout, double leading)
{
    const int lines = layout.lineCount();
    return lines == 0 ? 0 : layout.boundingRect().height() + leading * (lines - 1);
}

} // namespace

double CmrPdfPainter::textHeight(const QString &text, const Style &style, double width) const
{
    const auto layout = laidOut(text, font(style), width, style.leading, m_painter.device());
    return heightOf(*layout, style.leading);
}

// Measures the text as one unwrapped line, which is what placing a text against a right edge
// needs.
double CmrPdfPainter::textWidth(const QString &text, const Style &style) const
{
    return QFontMetricsF(font(style), m_painter.device()).horizontalAdvance(text);
}

// Lays the text out afresh and returns the same height textHeight gives for the same text, style
// and width, so callers can move down by it. The painter's pen stays at the style's colour
// afterwards.
double CmrPdfPainter::drawText(const QPointF &topLeft, double width, const QString &text,
                               const Style &style)
{
    const auto layout = laidOut(text, font(style), width, style.leading, m_painter.device());
    m_painter.setPen(style.colour);
    layout->draw(&m_painter, topLeft);
    return heightOf(*layout, style.leading);
}

namespace {

const CmrPdfPainter::Style cmrStyle{.points = 16, .bold = true, .colour = white};
const CmrPdfPainter::Style modelStyle{.points = 9, .colour = white};
const CmrPdfPainter::Style subtitleStyle{.points = 8, .colour = greyText};
const CmrPdfPainter::Style footerStyle{.points = 7, .colour = greyText};
constexpr double barPadding = 6;
constexpr double barInset = 8;
constexpr double blockPadding = 6;
constexpr double blockGap = 6;

// The title takes the frame colour of its copy, so this style is built per copy while the others
// are constants.
CmrPdfPainter::Style titleStyle(const CmrPdfContent::Copy &copy)
{
    return {.points = 9, .bold = true, .colour = copy.frame};
}

} // namespace

// Takes the gaps off the width first and shares the rest by flex. With a width of 304, a gap of 4
// and flexes 1 and 2, 300 is shared and the cells get 100 and 200. The flexes of a row must add up
// to more than zero, as their sum is the divisor.
QList<double> CmrPdfPainter::cellWidths(const CmrPdfContent::Row &row, double width)
{
    int flexTotal = 0;
    for (const CmrPdfContent::Row::Cell &cell : row.cells)
        flexTotal += cell.flex;
    const double shared = width - row.gap * double(row.cells.size() - 1);
    QList<double> widths;
    for (const CmrPdfContent::Row::Cell &cell : row.cells)
        widths << shared * cell.flex / flexTotal;
    return widths;
}

// The taller of the two texts sets the bar's height, with 6 points above and below it;
// paintCopyContent then centres each text on its own height.
double CmrPdfPainter::barHeight(double width) const
{
    return barPadding
        + std::max(textHeight(u"CMR"_s, cmrStyle, width),
                   textHeight(u"IRU MODEL"_s, modelStyle, width))
        + barPadding;
}

double CmrPdfPainter::copyBlockHeight(const CmrPdfContent::Copy &copy, double width) const
{
    const double inner = width - 2 * blockPadding;
    return blockPadding + textHeight(copy.title.toString(), titleStyle(copy), inner)
        + textHeight(copy.subtitle1.toString(), subtitleStyle, inner)
        + textHeight(copy.subtitle2.toString(), subtitleStyle, inner) + blockPadding;
}

// The tallest box sets the height of the row, but not less than the row's minimum. Box numbers
// start at 1 and index the list directly, so box 18 is read from position 17: the list must be
// complete and in box order.
double CmrPdfPainter::rowHeight(const CmrPdfContent::Row &row,
                                const QList<CmrPdfContent::Box> &boxes, double width) const
{
    const QList<double> widths = cellWidths(row, width);
    double height = row.minimumHeight;
    for (qsizetype i = 0; i < row.cells.size(); ++i)
        height = std::max(height, boxHeight(boxes[row.cells[i].box - 1], widths[i]));
    return height;
}

// Adds up the blocks in the order paintCopyContent draws them. A block or gap changed in one of
// the two has to change in the other, or the scale is reckoned from a wrong height and the footer
// can run past the frame.
double CmrPdfPainter::copyHeight(const CmrPdfContent::Copy &copy,
                                 const QList<CmrPdfContent::Box> &boxes, const QString &footer,
                                 double width) const
{
    double height = barHeight(width) + copyBlockHeight(copy, width) + blockGap;
    const QList<CmrPdfContent::Row> &rows = CmrPdfContent::rows();
    for (qsizetype i = 0; i < rows.size(); ++i)
        height += rowHeight(rows[i], boxes, width) + rowGapAfter(i);
    return height + textHeight(footer, footerStyle, width);
}

// The last row is followed by the footer and gets 6 points, the others 4.
double CmrPdfPainter::rowGapAfter(qsizetype row)
{
    return row + 1 == CmrPdfContent::rows().size() ? 6 : 4;
}

void CmrPdfPainter::paintCopy(const QRectF &page, const CmrPdfContent::Copy &copy,
                              const QList<CmrPdfContent::Box> &boxes, const QString &footer)
{
    // The frame's border lies inside the page's margins.
    const QRectF frame
        = page.adjusted(frameBorder / 2, frameBorder / 2, -frameBorder / 2, -frameBorder / 2);
    m_painter.setPen(QPen(copy.frame, frameBorder));
    m_painter.setBrush(copy.fill);
    m_painter.drawRect(frame);

    const QRectF content = page.adjusted(frameBorder + framePadding, frameBorder + framePadding,
                                         -frameBorder - framePadding, -frameBorder - framePadding);
    // A note with more text than a page holds is printed smaller, still on one page per copy:
    // laid out wider, which never makes it taller, and scaled down to the page.
    const double needed = copyHeight(copy, boxes, footer, content.width());
    // With content 500 wide and 800 high that needs 1000, the scale is 0.8 and the layout width
    // 500 / 0.8 = 625, which drawn at 0.8 fills the 500 again. A note that fits keeps its size and
    // is not enlarged.
    const double scale = needed > content.height() ? content.height() / needed : 1.0;
    // The shift and the scale are undone after the copy; otherwise the next page would be drawn
    // with them still in force.
    m_painter.save();
    m_painter.translate(content.topLeft());
    m_painter.scale(scale, scale);
    paintCopyContent(copy, boxes, footer, content.width() / scale);
    m_painter.restore();
}

void CmrPdfPainter::paintCopyContent(const CmrPdfContent::Copy &copy,
                                     const QList<CmrPdfContent::Box> &boxes, const QString &footer,
                                     double width)
{
    double top = 0;
    const double bar = barHeight(width);
    m_painter.fillRect(QRectF(0, top, width, bar), copy.frame);
    const double cmrHeight = textHeight(u"CMR"_s, cmrStyle, width);
    drawText(QPointF(barInset, top + (bar - cmrHeight) / 2), width - 2 * barInset, u"CMR"_s,
             cmrStyle);
    const double modelWidth = textWidth(u"IRU MODEL"_s, modelStyle);
    const double modelHeight = textHeight(u"IRU MODEL"_s, modelStyle, width);
    // The text is set against the right edge by its measured width. The extra point of layout
    // width keeps rounding from wrapping it onto a second line.
    drawText(QPointF(width - barInset - modelWidth, top + (bar - modelHeight) / 2), modelWidth + 1,
             u"IRU MODEL"_s, modelStyle);
    top += bar;

    const double block = copyBlockHeight(copy, width);
    m_painter.fillRect(QRectF(0, top, width, block), white);
    const double inner = width - 2 * blockPadding;
    double y = top + blockPadding;
    y += drawText(QPointF(blockPadding, y), inner, copy.title.toString(), titleStyle(copy));
    y += drawText(QPointF(blockPadding, y), inner, copy.subtitle1.toString(), subtitleStyle);
    // The height returned is not needed here, as the block was measured as a whole and the next
    // step moves down by that.
    drawText(QPointF(blockPadding, y), inner, copy.subtitle2.toString(), subtitleStyle);
    top += block + blockGap;

    const QList<CmrPdfContent::Row> &rows = CmrPdfContent::rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        paintRow(rows[i], boxes, top, width);
        // paintRow gives no height back, so the row is measured again with the same width to find
        // where the next one starts.
        top += rowHeight(rows[i], boxes, width) + rowGapAfter(i);
    }
    drawText(QPointF(0, top), width, footer, footerStyle);
}

void CmrPdfPainter::paintRow(const CmrPdfContent::Row &row, const QList<CmrPdfContent::Box> &boxes,
                             double top, double width)
{
    const QList<double> widths = cellWidths(row, width);
    double x = 0;
    for (qsizetype i = 0; i < row.cells.size(); ++i) {
        const CmrPdfContent::Box &box = boxes[row.cells[i].box - 1];
        // Each box is drawn at its own height, not stretched to the tallest of its row. Of two
        // boxes needing 40 and 62 points the first is drawn 40 high, while the next row still
        // starts below the 62.
        const double height = std::max(row.minimumHeight, boxHeight(box, widths[i]));
        paintBox(QRectF(x, top, widths[i], height), box);
        x += widths[i] + row.gap;
    }
}

namespace {

constexpr double labelPoints = 6.5;
constexpr double valuePoints = 9;
constexpr double valueLeading = 2;

// A value of blanks still takes a line, so every box keeps its height.
QString printedValue(const QString &value)
{
    // Blanks and line feeds are cut at both ends and kept inside the value. Both boxHeight and
    // paintBox pass the value through here, so the text measured is the text drawn.
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() ? u" "_s : trimmed;
}

} // namespace

// The header is as high as the number cell or the wrapped label, whichever is taller. The label
// width must stay the same sum as in paintBox, or the label would wrap differently when drawn.
double CmrPdfPainter::boxHeaderHeight(const CmrPdfContent::Box &box, double width) const
{
    const double labelWidth = width - 2 * boxPadding - numberCell.width() - numberGap;
    return std::max(numberCell.height(),
                    textHeight(box.label, {.points = labelPoints, .colour = greyText}, labelWidth));
}

// Adds the same parts that paintBox steps through. With a label no taller than the number cell and
// a value 11 points high this gives 5 + 14 + 3 + 11 + 5 = 38.
double CmrPdfPainter::boxHeight(const CmrPdfContent::Box &box, double width) const
{
    const double inner = width - 2 * boxPadding;
    return boxPadding + boxHeaderHeight(box, width) + valueGap
        + textHeight(printedValue(box.value), {.points = valuePoints, .leading = valueLeading},
                     inner)
        + boxPadding;
}

void CmrPdfPainter::paintBox(const QRectF &rect, const CmrPdfContent::Box &box)
{
    m_painter.setPen(QPen(boxBorder, 1));
    m_painter.setBrush(boxFill);
    // A line is drawn centred on its edge, so half its width is taken off each side to keep the
    // border inside the box's rectangle.
    m_painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));

    const double left = rect.left() + boxPadding;
    const double top = rect.top() + boxPadding;
    const double inner = rect.width() - 2 * boxPadding;
    const double headerHeight = boxHeaderHeight(box, rect.width());

    // The number cell and the label are each centred in the header. Beside a label 22 points high
    // the 14 point cell starts 4 points down.
    const QRectF cell(QPointF(left, top + (headerHeight - numberCell.height()) / 2), numberCell);
    m_painter.setPen(QPen(Qt::black, 0.5));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(cell);
    m_painter.setFont(font({.points = 7, .bold = true}));
    m_painter.drawText(cell, Qt::AlignCenter, QString::number(box.number));

    const Style label{.points = labelPoints, .colour = greyText};
    const double labelLeft = left + numberCell.width() + numberGap;
    const double labelWidth = inner - numberCell.width() - numberGap;
    const double labelHeight = textHeight(box.label, label, labelWidth);
    drawText(QPointF(labelLeft, top + (headerHeight - labelHeight) / 2), labelWidth, box.label,
             label);

    drawText(QPointF(left, top + headerHeight + valueGap), inner, printedValue(box.value),
             {.points = valuePoints, .leading = valueLeading});
}

// Draws the title across the top and the picture centred in what is left below it. With a null
// picture, or a title so long that no room remains, the page keeps the title alone.
void CmrPdfPainter::paintAttachment(const QRectF &page, const QString &title, const QImage &picture)
{
    const double titleHeight
        = drawText(page.topLeft(), page.width(), title, {.points = 12, .bold = true});
    const QRectF area(page.left(), page.top() + titleHeight + 8, page.width(),
                      page.height() - titleHeight - 8);
    if (picture.isNull() || area.height() <= 0)
        return;
    // The picture is made as large as the area allows in its own proportions, so a small one is
    // enlarged. A picture of 600 by 300 in an area of 500 by 700 becomes 500 by 250 and starts 225
    // points down.
    const QSizeF fitted = QSizeF(picture.size()).scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.left() + (area.width() - fitted.width()) / 2,
                        area.top() + (area.height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    // A picture printed 500 points wide is allowed 500 * 200 / 72, rounded to 1389 pixels. One
    // 4000 pixels wide is reduced to that and one 1000 wide is embedded as it is; the printed size
    // is the target's in both cases.
    const QSize embedded = (fitted * pictureDotsPerPoint).toSize();
    const QImage scaled = picture.width() > embedded.width()
        ? picture.scaled(embedded, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : picture;
    m_painter.drawImage(target, scaled);
}
