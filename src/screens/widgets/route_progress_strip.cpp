/*
 * Draws a route as dots on a line, or a waiting bar in its place, and wraps that strip with a
 * header for the driver. setContent() stores the content, derives the dots from it and refreshes
 * the ETA box, the size hint and the picture. Painting and tooltips both take the dots' positions
 * from dotRects(), which computes them from the current width, so what is hovered matches what is
 * drawn. DriverRouteProgressBar picks the strip's form according to whether there are stops.
 */
#include "route_progress_strip.h"

#include "screens/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int stripEtaGap = 8;
constexpr int stripNameHeight = 16;

QColor stripDotColor(RouteProgressStripView::DotTone tone)
{
    switch (tone) {
    case RouteProgressStripView::DotTone::arrived:
        return QColor(0x66, 0xBB, 0x6A);
    case RouteProgressStripView::DotTone::next:
        return QColor(0x42, 0xA5, 0xF5);
    case RouteProgressStripView::DotTone::later:
        return QColor(0xFF, 0xC1, 0x07);
    }
    // Reached only by a value outside the cases above; the switch has no default.
    return Qt::white;
}

const QColor stripWaitingColor(0xFF, 0x98, 0x00);

} // namespace

RouteProgressStrip::RouteProgressStrip(QWidget *parent)
    : QWidget(parent)
    , m_eta(new QLabel(this))
{
    m_eta->setObjectName(u"etaBox"_s);
    m_eta->setAlignment(Qt::AlignCenter);
    m_eta->setMinimumWidth(56);
    m_eta->setStyleSheet(
        u"QLabel { background-color: #1E2A2A; border: 1px solid rgba(38, 166, 154, 90);"
        " border-radius: 8px; color: #26A69A; font-weight: bold; padding: 2px 6px; }"_s);
    // The box is in no layout: placeEtaBox() positions it, and trackRect() leaves room for it
    // while it is shown.
    m_eta->hide();
    // The fixed height is the one from sizeHint(), which varies with the content.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RouteProgressStrip::setContent(const Content &content)
{
    m_content = content;
    // The waiting bar has no dots, so dotRects() is then empty and no tooltip is found.
    m_dots = showsWaitingBar() ? QList<RouteProgressStripView::Dot>()
                               : RouteProgressStripView::dots(content.stops);
    m_eta->setText(content.etaText.value_or(QString()));
    m_eta->setVisible(content.etaText.has_value());
    // Without a layout the box must take its text's size itself, before placeEtaBox() and
    // trackRect() use its width.
    m_eta->adjustSize();
    // The size hint may have changed with the content, and the parent layout has to ask for it
    // again.
    updateGeometry();
    placeEtaBox();
    update();
}

bool RouteProgressStrip::showsWaitingBar() const
{
    return RouteProgressStripView::showsWaitingBar(m_content.stops, m_content.waiting);
}

QSize RouteProgressStrip::sizeHint() const
{
    if (showsWaitingBar())
        return {240, m_content.compact ? 28 : 34};
    // The names add their own row: 32 + 16 = 48 in the full form, 24 in the compact form without
    // names, 40 with them.
    const int track = m_content.compact ? 24 : 32;
    return {240, track + (showsDotNames() ? stripNameHeight : 0)};
}

int RouteProgressStrip::dotDiameter() const
{
    return m_content.compact ? 10 : 12;
}

QRect RouteProgressStrip::trackRect() const
{
    // isVisibleTo() also counts the box when the strip itself is not on screen yet, so positions
    // asked for before the first showing already leave room for it.
    const int etaWidth = m_eta->isVisibleTo(this) ? m_eta->width() + stripEtaGap : 0;
    return QRect(0, 0, std::max(0, width() - etaWidth), height());
}

QList<QRect> RouteProgressStrip::dotRects() const
{
    QList<QRect> rects;
    const QRect track = trackRect();
    const int diameter = dotDiameter();
    // The height of the line's centre; paintEvent() draws the line at the same values, and the two
    // must change together.
    const int lineY = m_content.compact ? 8 : 12;
    const qsizetype count = m_dots.size();
    for (qsizetype i = 0; i < count; ++i) {
        // Spreads the dots so that the first touches the track's left end and the last its right
        // end. With a track 212 wide, a diameter of 12 and three stops, x is 0, 100 and 200. A
        // single stop is handled apart, as count - 1 would be a division by zero.
        const int x = count == 1 ? 0 : int(i * (track.width() - diameter) / (count - 1));
        rects.append(QRect(x, lineY - diameter / 2, diameter, diameter));
    }
    return rects;
}

void RouteProgressStrip::resizeEvent(QResizeEvent *)
{
    placeEtaBox();
}

void RouteProgressStrip::placeEtaBox()
{
    // Against the right edge and centred in height; this depends on the strip's size, so
    // resizeEvent() repeats it.
    m_eta->move(width() - m_eta->width(), (height() - m_eta->height()) / 2);
}

void RouteProgressStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect track = trackRect();
    if (showsWaitingBar()) {
        // Half a pixel inwards on each side, so the one-pixel border falls on whole pixels and is
        // not cut off at the edge.
        const QRectF bar = QRectF(track).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = stripWaitingColor;
        fill.setAlpha(40);
        painter.setBrush(fill);
        painter.setPen(QPen(stripWaitingColor, 1));
        painter.drawRoundedRect(bar, 8, 8);
        painter.setFont(AppTheme::scaled(painter.font(), m_content.compact ? 0.85 : 1.0));
        painter.setPen(stripWaitingColor);
        painter.drawText(bar.adjusted(10, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         RouteProgressStripView::waitingText());
        return;
    }
    const int lineY = m_content.compact ? 8 : 12;
    painter.setPen(QPen(QColor(255, 255, 255, 40), 2));
    painter.drawLine(track.left(), lineY, track.right(), lineY);

    painter.setFont(AppTheme::scaled(painter.font(), 0.75));
    const QList<QRect> rects = dotRects();
    for (qsizetype i = 0; i < m_dots.size(); ++i) {
        const RouteProgressStripView::Dot &dot = m_dots.at(i);
        const QColor color = stripDotColor(dot.tone);
        QColor fill = color;
        // An arrived stop is a solid dot; the others get a faint fill inside a full-strength ring.
        if (dot.tone != RouteProgressStripView::DotTone::arrived)
            fill.setAlphaF(0.25);
        painter.setBrush(fill);
        painter.setPen(QPen(color, 2));
        // The pen is 2 wide and runs half outside the ellipse, so the inset of 1 keeps the ring
        // within the dot's rectangle.
        painter.drawEllipse(QRectF(rects.at(i)).adjusted(1, 1, -1, -1));
        if (!showsDotNames())
            continue;
        const int nameWidth = 80;
        const int centre = rects.at(i).center().x();
        // Centres the name under its dot but keeps it on the track. With a track 212 wide the left
        // edge lies between 0 and 132: a dot centred at 5 gives -35 and is moved to 0, one centred
        // at 205 gives 165 and is moved to 132. The inner max keeps the upper bound from dropping
        // below 0 on a narrow track, as std::clamp needs ordered bounds.
        const int left
            = std::clamp(centre - nameWidth / 2, 0, std::max(0, track.width() - nameWidth));
        painter.setPen(color);
        painter.drawText(QRect(left, rects.at(i).bottom() + 4, nameWidth, stripNameHeight),
                         Qt::AlignHCenter | Qt::AlignTop, dot.shortName);
    }
}

bool RouteProgressStrip::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QList<QRect> rects = dotRects();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        // Four pixels more on each side make a dot 12 wide a target 20 wide. Where two targets
        // overlap, the earlier stop wins.
        if (rects.at(i).adjusted(-4, -4, 4, 4).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), m_dots.at(i).name, this);
            return true;
        }
    }
    // Between dots a tooltip left from an earlier one is taken down.
    QToolTip::hideText();
    event->ignore();
    return true;
}

DriverRouteProgressBar::DriverRouteProgressBar(QWidget *parent)
    : QWidget(parent)
    , m_header(new QWidget(this))
    , m_stopsLeft(new QLabel(m_header))
    , m_strip(new RouteProgressStrip(this))
{
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(RouteProgressStripView::routeTitle(), m_header);
    title->setStyleSheet(u"font-weight: bold;"_s);
    m_stopsLeft->setObjectName(u"stopsLeft"_s);
    m_stopsLeft->setStyleSheet(u"color: #90A4AE;"_s);
    headerRow->addWidget(title);
    headerRow->addStretch();
    headerRow->addWidget(m_stopsLeft);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_header);
    column->addWidget(m_strip);
    // Starts in the form without stops, so the strip has valid content before the first real
    // route.
    setRoute({}, std::nullopt);
}

void DriverRouteProgressBar::setRoute(const QList<RouteStripStop> &stops,
                                      const std::optional<QString> &etaText)
{
    // The header and the strip's form both hang on this. Without stops the header is hidden and
    // the ETA text is dropped, even if one was given.
    const bool any = !stops.isEmpty();
    m_header->setVisible(any);
    m_stopsLeft->setText(
        RouteProgressStripView::stopsLeftText(RouteProgressStripView::activeCount(stops)));
    // The values are stops, waiting, compact and ETA text, in the order of Content's fields. With
    // stops the strip is compact and dotNames keeps its default, so no names are drawn; without
    // stops it takes the full-size form.
    if (any)
        m_strip->setContent({stops, false, true, etaText});
    else
        m_strip->setContent({{}, true, false, std::nullopt});
}
