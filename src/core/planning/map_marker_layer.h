#pragma once

#include "map_admin_layers.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>

#include <chrono>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;

// The map administration's markers as the map draws them at its zoom, and what the pointer does
// to them, in world pixels of that zoom (so a pan changes nothing here). Above the deepest
// clustered zoom every marker is drawn; at it and below, markers of one layer (pins, fleet,
// jams) whose boxes would overlap are drawn as one cluster with their count, while a selected
// pin and an open marker stand alone. A driver's marker opens (its hover card above, its icons
// row below) while the pointer is on it, and a tap flips it, so that it opens on a touch screen
// too. A click on a pin selects it, a click on a cluster zooms in on it, and a long press
// anywhere asks for a new pin at the pressed point.
class MapMarkerLayer final : public QObject
{
    Q_OBJECT

public:
    static constexpr int deepestClusteredZoom = 15;
    static constexpr std::chrono::milliseconds longPressTime{600};
    // How far a press may move and still be a click or a long press.
    static constexpr qreal clickSlop = 4;
    static constexpr qreal cardWidth = 260;
    static constexpr qreal cardLineHeight = 18;
    static constexpr qreal cardPadding = 6;
    static constexpr qreal cardGap = 4;
    static constexpr qreal clusterSide = 40;

    // One thing drawn: a marker, or a cluster of several.
    struct Drawn
    {
        QList<int> members{}; // indices into markers()
        QPointF point{}; // the marker's point, or the middle of the cluster's
        QRectF box{}; // what it covers
        bool open = false;

        [[nodiscard]] bool isCluster() const { return members.size() > 1; }
        friend bool operator==(const Drawn &, const Drawn &) = default;
    };

    explicit MapMarkerLayer(Clock &clock, QObject *parent = nullptr);
    ~MapMarkerLayer() override;

    // New markers; the open ones that are still there stay open.
    void setMarkers(QList<MapMarkerSpec> markers);
    void setZoom(int zoom);

    [[nodiscard]] int zoom() const { return m_zoom; }
    [[nodiscard]] const QList<MapMarkerSpec> &markers() const { return m_markers; }
    // In stacking order, later ones on top; the open markers last.
    [[nodiscard]] const QList<Drawn> &drawn() const { return m_drawn; }
    [[nodiscard]] bool isOpen(const QString &driverId) const { return m_open.contains(driverId); }
    // The topmost drawn thing at a world pixel: its index in drawn().
    [[nodiscard]] std::optional<qsizetype> drawnAt(QPointF world) const;

    // The pointer at a world pixel without a button held.
    void hover(QPointF world);
    // The pointer left the map.
    void leave();
    // The primary button, at a point of the view and the world pixel there.
    void press(QPointF viewPoint, QPointF world);
    void move(QPointF viewPoint);
    void release(QPointF viewPoint);

    // The box a marker covers around its point (0, 0): closed, or open with its card above.
    [[nodiscard]] static QRectF boxOf(const MapMarkerSpec &marker, bool open);
    [[nodiscard]] static QRectF closedBoxOf(const MapMarkerSpec &marker);
    [[nodiscard]] static QRectF cardBoxOf(const MapMarkerSpec &marker);

Q_SIGNALS:
    // What is drawn changed: open markers, clusters.
    void changed();
    void pinClicked(const QString &gateId);
    void clusterClicked(GeoPoint middle);
    void longPressed(GeoPoint at);

private:
    struct Press
    {
        QPointF viewPoint;
        QPointF world;
        bool moved = false;
        bool longPressed = false;
    };

    void layOut();
    void click(QPointF world);
    void setUnderPointer(const QString &driverId);
    [[nodiscard]] QString openableAt(QPointF world) const;
    [[nodiscard]] GeoPoint positionOf(QPointF world) const;

    QList<MapMarkerSpec> m_markers;
    QList<QPointF> m_points; // the markers' world pixels at m_zoom
    int m_zoom = 0;
    QList<Drawn> m_drawn;
    QSet<QString> m_open;
    QString m_underPointer;
    std::optional<Press> m_press;
    std::unique_ptr<ClockTimer> m_longPress;
};
