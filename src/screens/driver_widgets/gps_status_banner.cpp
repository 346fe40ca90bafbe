/*
 * Covers a window with a dimmed layer and a centred card, coloured by whether tracking is on. The
 * layer is a child of the screen's window, not of the screen, and watches that window through an
 * event filter to follow its size. The timer and the end of the screen both lead to dismiss(),
 * which closes the widget and so deletes it.
 */
#include "gps_status_banner.h"

#include "core/platform/clock.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

GpsStatusBanner *showGpsStatusBanner(QWidget *screen, bool on, Clock &clock)
{
    if (!screen)
        return nullptr;
    // The banner deletes itself on closing, so the pointer returned is good only until then.
    auto *banner = new GpsStatusBanner(screen, GpsStatusBannerText::forTracking(on), clock);
    banner->show();
    banner->raise();
    return banner;
}

GpsStatusBanner::GpsStatusBanner(QWidget *screen, const GpsStatusBannerText &text, Clock &clock)
    : QWidget(screen->window())
    , m_screen(screen)
    , m_timer(clock.createTimer())
    , m_card(new QFrame(this))
    , m_title(new QLabel(text.title, m_card))
    , m_explanation(new QLabel(text.explanation, m_card))
{
    setObjectName(u"gps-status"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(parentWidget()->rect());
    // The banner is in no layout, so nothing else would resize it along with the window.
    parentWidget()->installEventFilter(this);

    m_card->setObjectName(u"gpsStatusCard"_s);
    m_card->setStyleSheet(u"#gpsStatusCard { background-color: %1; border-radius: 18px; }"
                          " QLabel { color: white; background: transparent; }"_s.arg(
                              text.on ? u"#1B5E20"_s : u"#8E1B1B"_s));
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(10);
    auto *icon = new QLabel(u"🛰"_s, m_card);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(u"font-size: 56px;"_s);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(u"font-size: 22px; font-weight: bold;"_s);
    m_explanation->setAlignment(Qt::AlignCenter);
    m_explanation->setWordWrap(true);
    m_explanation->setFixedWidth(260);
    column->addWidget(icon);
    column->addWidget(m_title);
    column->addWidget(m_explanation, 0, Qt::AlignHCenter);
    // The card needs its final size before it can be centred. The text's 260 and the two side
    // margins of 28 make it at least 316 wide; in a window 400 wide that puts its left edge at
    // (400 - 316) / 2 = 42.
    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);

    m_timer->setSingleShot(true);
    connect(m_timer.get(), &ClockTimer::timeout, this, &GpsStatusBanner::dismiss);
    m_timer->start(GpsStatusBannerText::shownFor);
    // A screen that goes takes its banner along.
    connect(screen, &QObject::destroyed, this, &GpsStatusBanner::dismiss);
}

GpsStatusBanner::~GpsStatusBanner()
{
    // Covers the case where the window deletes the banner without dismiss() having run.
    m_timer->stop();
}

void GpsStatusBanner::dismiss()
{
    m_timer->stop();
    // Sent before close(), while the banner is still on show.
    Q_EMIT closed();
    QWidget::close();
}

bool GpsStatusBanner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
    }
    // The resize is only observed: the base class's result lets the window handle it as usual.
    return QWidget::eventFilter(watched, event);
}

void GpsStatusBanner::mousePressEvent(QMouseEvent *event)
{
    // The dimmed background takes the click and keeps the banner.
    event->accept();
}

void GpsStatusBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 140));
}
