#pragma once

#include "core/trips/route_progress_strip_view.h"

#include <QList>
#include <QRect>
#include <QWidget>

#include <optional>

class QLabel;

// A driver's planned stops as dots on a line: arrived green, the next one blue, later ones
// amber, with an ETA box at the right end when given; or an orange bar saying that the driver
// waits for a task. Hovering a dot shows the stop's whole name.
class RouteProgressStrip final : public QWidget
{
    Q_OBJECT

public:
    struct Content
    {
        QList<RouteStripStop> stops{};
        bool waiting = false;
        bool compact = false;
        std::optional<QString> etaText{};
        // Names under the dots in the compact form too.
        bool dotNames = false;
    };

    explicit RouteProgressStrip(QWidget *parent = nullptr);

    void setContent(const Content &content);
    [[nodiscard]] const Content &content() const { return m_content; }
    [[nodiscard]] bool showsWaitingBar() const;
    [[nodiscard]] const QList<RouteProgressStripView::Dot> &dots() const { return m_dots; }
    // Where each dot is drawn, in the order of dots().
    [[nodiscard]] QList<QRect> dotRects() const;
    // The ETA box; hidden without a text.
    [[nodiscard]] QLabel *etaBox() const { return m_eta; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeEtaBox();
    [[nodiscard]] QRect trackRect() const;
    [[nodiscard]] int dotDiameter() const;
    [[nodiscard]] bool showsDotNames() const { return !m_content.compact || m_content.dotNames; }

    Content m_content;
    QList<RouteProgressStripView::Dot> m_dots;
    QLabel *m_eta;
};

// The route bar of the driver's location hub: "Маршрут" with the stops left over a compact
// strip, or the waiting bar alone without stops.
class DriverRouteProgressBar final : public QWidget
{
    Q_OBJECT

public:
    explicit DriverRouteProgressBar(QWidget *parent = nullptr);

    // The ETA text comes formatted by the route estimate; none without an estimate.
    void setRoute(const QList<RouteStripStop> &stops, const std::optional<QString> &etaText);
    [[nodiscard]] QWidget *header() const { return m_header; }
    [[nodiscard]] QLabel *stopsLeft() const { return m_stopsLeft; }
    [[nodiscard]] RouteProgressStrip *strip() const { return m_strip; }

private:
    QWidget *m_header;
    QLabel *m_stopsLeft;
    RouteProgressStrip *m_strip;
};
