#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextLayout>

// A table of the report PDFs: columns of fixed or flexible width (the flexible ones share what
// the fixed ones leave, by their weights), a shaded header row of bold centred cells, grid lines
// around and between all cells.
struct ReportPdfTable
{
    struct Column
    {
        QString header;
        double fixedWidth = 0; // points; 0 for a flexible column
        double flex = 0; // the column's weight when it is flexible
    };

    struct Row
    {
        QStringList cells;
        QColor background; // none when invalid
    };

    QList<Column> columns;
    QList<Row> rows;
    double points = 6.5;
    int maxLinesPerCell = 2;
    double cellPadding = 2;
    double gridWidth = 0.3;
    QColor gridColour{0x75, 0x75, 0x75};
    QColor headerBackground{0xE0, 0xE0, 0xE0};
};

// One report PDF being written, top to bottom, in points on A4 portrait pages: paragraphs of
// text wrapped to the width, gaps and tables, with a new page wherever the next line or table
// row does not fit. The pages are written into memory; finish() gives the file's bytes. A
// QGuiApplication must exist (text is laid out with the platform's fonts).
class ReportPdfDocument
{
public:
    struct Margins
    {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    struct TextStyle
    {
        double points = 11;
        bool bold = false;
        bool italic = false; // the regular face slanted
        QColor colour = Qt::black;
        double lineSpacing = 1; // a line's height as a multiple of the font's
    };

    ReportPdfDocument(const QString &title, Margins margins);
    ReportPdfDocument(const ReportPdfDocument &) = delete;
    ReportPdfDocument &operator=(const ReportPdfDocument &) = delete;

    // The text wrapped to the width; spaceAfter points below it. An empty text takes no room.
    void addParagraph(const QString &text, const TextStyle &style, double spaceAfter = 0);
    void addGap(double points);
    void addTable(const ReportPdfTable &table);

    // Ends the document; its bytes, or empty when it could not be written.
    [[nodiscard]] QByteArray finish();

private:
    // The lines of a text laid out in the width, at most maxLines of them (0: all).
    [[nodiscard]] static QList<QTextLine> layOut(QTextLayout &layout, QTextOption::WrapMode wrap,
                                                 double width, int maxLines);
    [[nodiscard]] QFont font(const TextStyle &style) const;
    [[nodiscard]] static double linesHeight(const QList<QTextLine> &lines, double lineSpacing);
    // Starts a new page when the height does not fit below the current position.
    void makeRoom(double height);
    // Draws the line at the current position, slanted to the right.
    void drawSlanted(const QTextLine &line);
    [[nodiscard]] QList<double> columnWidths(const ReportPdfTable &table) const;
    void addTableRow(const ReportPdfTable &table, const QList<double> &widths,
                     const QStringList &cells, const QColor &background, bool header);

    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfWriter m_writer;
    QPainter m_painter;
    QRectF m_area; // the page inside the margins
    double m_y = 0; // where the next item starts
};
