/*
 * Lays out text and tables on A4 pages and returns the PDF as bytes. The constructor opens an
 * in-memory buffer and starts one painter that stays active until finish(). Paragraphs, gaps and
 * tables go in at m_y, the top of the free space, and move it down; makeRoom() starts a new page
 * when the next line or table row would pass the bottom of m_area. Content therefore lands in call
 * order, and all of it must be added before finish().
 */
#include "report_pdf_document.h"

#include "core/platform/pdf_font.h"

#include <QPageLayout>
#include <QPageSize>

#include <algorithm>
#include <deque>

using namespace Qt::StringLiterals;

ReportPdfDocument::ReportPdfDocument(const QString &title, Margins margins)
    : m_buffer(&m_bytes)
    , m_writer(&m_buffer)
{
    PdfFont::ensureInstalled();
    // The buffer has to be open before begin(), because the writer sends its output there.
    m_buffer.open(QIODevice::WriteOnly);
    // Device units in points, so that every size below is in points.
    m_writer.setResolution(72);
    // Zero page margins put the painter's origin at the corner of the paper, so the document's own
    // margins are applied through m_area alone. A4 is 595 x 842 points: margins of 40 on each side
    // leave 515 x 762.
    m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
    m_writer.setTitle(title);
    m_writer.setCreator(u"Trabbet"_s);
    const QSizeF page = m_writer.pageLayout().fullRect(QPageLayout::Point).size();
    m_area = QRectF(QPointF(margins.left, margins.top),
                    page - QSizeF(margins.left + margins.right, margins.top + margins.bottom));
    m_y = m_area.top();
    m_painter.begin(&m_writer);
}

// Italic is not set here, because addParagraph() slants the regular face instead.
QFont ReportPdfDocument::font(const TextStyle &style) const
{
    QFont font(PdfFont::family.toString());
    font.setPointSizeF(style.points);
    font.setBold(style.bold);
    return font;
}

// Lines get a width but no position, so callers place each one and subtract its own offset. They
// belong to the layout, which must outlive them. A maxLines of 0 means no limit; otherwise text
// beyond the last allowed line is left out.
QList<QTextLine> ReportPdfDocument::layOut(QTextLayout &layout, QTextOption::WrapMode wrap,
                                           double width, int maxLines)
{
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    QList<QTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it must be set before the next
        // createLine().
        line.setLineWidth(width);
        lines.append(line);
        if (maxLines > 0 && lines.size() == maxLines)
            break;
    }
    layout.endLayout();
    return lines;
}

double ReportPdfDocument::linesHeight(const QList<QTextLine> &lines, double lineSpacing)
{
    double height = 0;
    for (const QTextLine &line : lines)
        height += line.height() * lineSpacing;
    return height;
}

void ReportPdfDocument::makeRoom(double height)
{
    if (m_y + height <= m_area.bottom() || m_y == m_area.top())
        return;
    m_writer.newPage();
    m_y = m_area.top();
}

void ReportPdfDocument::addParagraph(const QString &text, const TextStyle &style, double spaceAfter)
{
    QTextLayout layout(text, font(style), &m_writer);
    const QList<QTextLine> lines
        = layOut(layout, QTextOption::WrapAtWordBoundaryOrAnywhere, m_area.width(), 0);
    m_painter.setPen(style.colour);
    for (const QTextLine &line : lines) {
        const double height = line.height() * style.lineSpacing;
        // Room is asked for line by line, so a long paragraph can continue on the next page.
        makeRoom(height);
        if (style.italic)
            drawSlanted(line);
        else
            line.draw(&m_painter, QPointF(m_area.left(), m_y - line.y()));
        m_y += height;
    }
    m_y += spaceAfter;
}

void ReportPdfDocument::drawSlanted(const QTextLine &line)
{
    // The regular face slanted about the baseline, as DejaVu Sans Oblique is drawn: every face
    // a PDF uses is embedded anew in each file, and a third face would cost more than the rest
    // of a small report.
    constexpr double slant = 0.2;
    m_painter.save();
    m_painter.translate(m_area.left(), m_y + line.ascent());
    // Since y grows downwards, a point 10 above the baseline shifts 2 to the right, while the
    // baseline, at y 0, stays put.
    m_painter.setTransform(QTransform(1, 0, -slant, 1, 0, 0), true);
    line.draw(&m_painter, QPointF(0, -line.y() - line.ascent()));
    m_painter.restore();
}

void ReportPdfDocument::addGap(double points)
{
    // No page check here: after a gap that passes the bottom, the next line or row opens a page
    // and starts at its top.
    m_y += points;
}

QList<double> ReportPdfDocument::columnWidths(const ReportPdfTable &table) const
{
    double fixed = 0;
    double flex = 0;
    for (const ReportPdfTable::Column &column : table.columns) {
        fixed += column.fixedWidth;
        flex += column.flex;
    }
    // Flexible columns share what the fixed ones leave: of 515 points with 115 fixed, flex 1 and 3
    // get 100 and 300. They shrink to 0, never below, when the fixed widths fill the area.
    const double perFlex = flex > 0 ? std::max(0.0, m_area.width() - fixed) / flex : 0;
    QList<double> widths;
    widths.reserve(table.columns.size());
    for (const ReportPdfTable::Column &column : table.columns)
        widths.append(column.fixedWidth > 0 ? column.fixedWidth : column.flex * perFlex);
    return widths;
}

void ReportPdfDocument::addTable(const ReportPdfTable &table)
{
    const QList<double> widths = columnWidths(table);
    QStringList headers;
    for (const ReportPdfTable::Column &column : table.columns)
        headers.append(column.header);
    // The header is drawn once; rows that go on to a new page follow without it.
    addTableRow(table, widths, headers, table.headerBackground, true);
    for (const ReportPdfTable::Row &row : table.rows)
        addTableRow(table, widths, row.cells, row.background, false);
}

// Works in two passes, measuring every cell before drawing any, because each cell's background and
// frame need the height of the tallest one.
void ReportPdfDocument::addTableRow(const ReportPdfTable &table, const QList<double> &widths,
                                    const QStringList &cells, const QColor &background, bool header)
{
    const QFont cellFont = font({.points = table.points, .bold = header});
    const double padding = table.cellPadding;
    // Each cell's layout keeps the lines laid out in it alive until they are drawn.
    std::deque<QTextLayout> layouts;
    QList<QList<QTextLine>> lines;
    double textHeight = 0;
    for (qsizetype column = 0; column < widths.size(); ++column) {
        // value() gives an empty string for a row with fewer cells than columns; cells beyond the
        // last column are ignored.
        layouts.emplace_back(cells.value(column), cellFont, &m_writer);
        // A word is never split in a cell ("06:10" stays whole): a word wider than the cell
        // runs into its padding.
        lines.append(layOut(layouts.back(), QTextOption::WordWrap,
                            std::max(0.0, widths.at(column) - 2 * padding), table.maxLinesPerCell));
        textHeight = std::max(textHeight, linesHeight(lines.back(), 1));
    }
    const double height = textHeight + 2 * padding;
    // A row is kept whole on one page. This call may reset m_y, so drawing positions are taken
    // from it only afterwards.
    makeRoom(height);

    double x = m_area.left();
    const QPen grid(table.gridColour, table.gridWidth);
    for (qsizetype column = 0; column < widths.size(); ++column) {
        const QRectF cell(x, m_y, widths.at(column), height);
        if (background.isValid())
            m_painter.fillRect(cell, background);
        // The previous cell left the grid pen set, so the text colour is restored for each cell.
        m_painter.setPen(Qt::black);
        double lineTop = m_y + padding;
        for (const QTextLine &line : std::as_const(lines.at(column))) {
            // Header text is centred: 40 points of text in a cell 100 wide start 30 from its left
            // edge.
            const double left = header ? cell.left() + (cell.width() - line.naturalTextWidth()) / 2
                                       : cell.left() + padding;
            line.draw(&m_painter, QPointF(left - line.x(), lineTop - line.y()));
            lineTop += line.height();
        }
        m_painter.setPen(grid);
        // The frame comes last so that the cell's own background does not cover it.
        m_painter.drawRect(cell);
        x += widths.at(column);
    }
    m_y += height;
}

QByteArray ReportPdfDocument::finish()
{
    // The PDF is complete only once the painter has ended, so the bytes are taken after that.
    // Empty bytes tell ReportFileWriter::writePdf() that the document failed.
    if (!m_painter.end())
        return {};
    m_buffer.close();
    return m_bytes;
}
