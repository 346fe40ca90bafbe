#pragma once

#include "core/driver/driver_context_map_view.h"

#include <QFrame>
#include <QPixmap>

class Clock;
class MapTileSource;
class QLabel;
class TileMapView;

// The small map of the driver's tablet layout: the truck and the place it heads for, with where
// it heads in a caption over the map's top edge. Each time it is shown it opens on the truck
// (else the destination) and then moves only under the driver's fingers; one exception: a map
// that opened without any point, and that the driver has not moved, opens again on the first
// point that arrives.
class DriverContextMapPanel final : public QFrame
{
    Q_OBJECT

public:
    DriverContextMapPanel(const DriverContextMapInput &input, MapTileSource &tiles, Clock &clock,
                          QWidget *parent = nullptr);

    // New points and label; the map stays where it is, unless it still waits for a first point.
    void setInput(const DriverContextMapInput &input);

    [[nodiscard]] TileMapView *map() const { return m_map; }
    [[nodiscard]] QLabel *caption() const { return m_caption; }
    // The caption before it is cut to two lines.
    [[nodiscard]] const QString &captionText() const { return m_captionText; }
    [[nodiscard]] const QList<DriverContextMapView::Marker> &markers() const { return m_markers; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Centres and zooms the map as it opens on the current input.
    void openView();
    void placeCaption();

    DriverContextMapInput m_input;
    // The map opened without a point and the driver has not moved it since.
    bool m_waitingForPoint = false;
    TileMapView *m_map;
    QLabel *m_caption;
    // The two markers' icons, drawn once: light blue truck, orange flag.
    QPixmap m_truckIcon;
    QPixmap m_flagIcon;
    QString m_captionText;
    QList<DriverContextMapView::Marker> m_markers;
};
