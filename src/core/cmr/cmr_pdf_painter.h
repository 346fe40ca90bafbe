#pragma once

#include "cmr_pdf_content.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// Draws the pages of a printed note in points: a copy page (the frame in the copy's colours,
// the header bar, the copy's titles, the box grid and the footer) and an attachment page (the
// picture's title and the picture scaled to fit).
class CmrPdfPainter
{
public:
    CmrPdfPainter(QPainter &painter, QString fontFamily);

    void paintCopy(const QRectF &page, const CmrPdfContent::Copy &copy,
                   const QList<CmrPdfContent::Box> &boxes, const QString &footer);
    void paintAttachment(const QRectF &page, const QString &title, const QImage &picture);

    // How a text is set.
    struct Style
    {
        double points;
        bool bold = false;
        QColor colour = Qt::black;
        // Extra space between the lines of a text.
        double leading = 0;
    };

private:
    [[nodiscard]] QFont font(const Style &style) const;
    // The height of the text wrapped to the width.
    [[nodiscard]] double textHeight(const QString &text, const Style &style, double width) const;
    [[nodiscard]] double textWidth(const QString &text, const Style &style) const;
    // Draws the text wrapped to the width from the top left corner; gives its height.
    double drawText(const QPointF &topLeft, double width, const QString &text, const Style &style);

    [[nodiscard]] static QList<double> cellWidths(const CmrPdfContent::Row &row, double width);
    [[nodiscard]] static double rowGapAfter(qsizetype row);
    [[nodiscard]] double barHeight(double width) const;
    [[nodiscard]] double copyBlockHeight(const CmrPdfContent::Copy &copy, double width) const;
    [[nodiscard]] double boxHeaderHeight(const CmrPdfContent::Box &box, double width) const;
    [[nodiscard]] double boxHeight(const CmrPdfContent::Box &box, double width) const;
    [[nodiscard]] double rowHeight(const CmrPdfContent::Row &row,
                                   const QList<CmrPdfContent::Box> &boxes, double width) const;
    // The height of a copy's content laid out in the width.
    [[nodiscard]] double copyHeight(const CmrPdfContent::Copy &copy,
                                    const QList<CmrPdfContent::Box> &boxes, const QString &footer,
                                    double width) const;

    // Draws a copy's content from the painter's origin in the width.
    void paintCopyContent(const CmrPdfContent::Copy &copy, const QList<CmrPdfContent::Box> &boxes,
                          const QString &footer, double width);
    void paintRow(const CmrPdfContent::Row &row, const QList<CmrPdfContent::Box> &boxes, double top,
                  double width);
    void paintBox(const QRectF &rect, const CmrPdfContent::Box &box);

    QPainter &m_painter;
    QString m_fontFamily;
};
