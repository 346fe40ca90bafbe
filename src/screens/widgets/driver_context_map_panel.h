#pragma once

#include "core/driver/driver_context_map_view.h"

#include <QFrame>

class MapTileSource;
class QLabel;
class TileMapView;

// The small map of the driver's tablet layout: the truck and the place it heads for, with where
// it heads in a caption over the map's top edge. It opens on the truck (else the destination)
// and then moves only under the driver's fingers.
class DriverContextMapPanel final : public QFrame
{
    Q_OBJECT

public:
    DriverContextMapPanel(const DriverContextMapInput &input, MapTileSource &tiles,
                          QWidget *parent = nullptr);

    // New points and label; the map stays where the driver moved it.
    void setInput(const DriverContextMapInput &input);

    [[nodiscard]] TileMapView *map() const { return m_map; }
    [[nodiscard]] QLabel *caption() const { return m_caption; }
    // The caption before it is cut to two lines.
    [[nodiscard]] const QString &captionText() const { return m_captionText; }
    [[nodiscard]] const QList<DriverContextMapView::Marker> &markers() const { return m_markers; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCaption();

    TileMapView *m_map;
    QLabel *m_caption;
    QString m_captionText;
    QList<DriverContextMapView::Marker> m_markers;
};
