#pragma once

#include "core/planning/map_admin_controller.h"
#include "core/planning/map_marker_layer.h"
#include "core/planning/terminal_instructions_controller.h"
#include "map_marker_icons.h"
#include "terminal_instructions_screen.h"

#include <QWidget>

class AppBar;
class QHelpEvent;
class MapAdminPointsPanel;
class MapTileSource;
class QLabel;
class QStackedWidget;
class QToolButton;
class SnackBar;
class TileMapView;

// The office's map of the fleet and the places (the module "map"), and the driver's map of his
// own unit: the layer and fleet menus, the counts line, the legend and the tile map with its
// markers; for a planner also the points table and the pin dialogs. A right click or a long
// press on the map puts a new pin there; a click on a pin selects it; a driver's marker shows
// its card while the pointer is on it or a tap opened it. The map zooms by the wheel, a double
// click, its + and − buttons and the keys +, −, Page Up and Page Down.
class MapAdminScreen final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        MapAdminController::Services controller;
        TerminalInstructionsScreen::Services instructions;
        MapTileSource &tiles;
    };

    MapAdminScreen(MapAdminOpening opening, Services services, QWidget *parent = nullptr);

    [[nodiscard]] MapAdminController &controller() const { return *m_controller; }
    [[nodiscard]] AppBar *appBar() const { return m_bar; }
    [[nodiscard]] TileMapView *map() const { return m_map; }
    [[nodiscard]] MapAdminPointsPanel *pointsPanel() const { return m_points; }
    [[nodiscard]] QLabel *countsLine() const { return m_counts; }
    [[nodiscard]] QWidget *legend() const { return m_legend; }
    [[nodiscard]] QLabel *errorLine() const { return m_error; }
    [[nodiscard]] QToolButton *layerButton() const { return m_layerButton; }
    [[nodiscard]] QToolButton *fleetButton() const { return m_fleetButton; }
    // The markers as drawn last, in their stacking order.
    [[nodiscard]] const QList<MapMarkerSpec> &shownMarkers() const { return m_layer->markers(); }
    // How they are drawn at the map's zoom: clusters, open cards.
    [[nodiscard]] const MapMarkerLayer &markerLayer() const { return *m_layer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *addMenuButton(const QString &objectName, const QString &toolTip);
    QToolButton *addActionButton(const QString &glyph, const QString &objectName,
                                 const QString &toolTip);
    void buildMenus();
    void redraw();
    void redrawMarkers();
    void showMarkerLayer();
    void fitCamera(const MapCamera::Target &target);
    void showMarkerTooltip(const QHelpEvent &help);

    LaunchedTask askNewPin(GeoPoint point, QString mapHint);
    LaunchedTask offerInstructions(QString locationId, QString name);
    LaunchedTask askEdit(GateDefinition pin);
    LaunchedTask askRemoval(GateDefinition pin);
    LaunchedTask askFirm(GateDefinition pin, QString locationId, QList<LocationFirm> firms);
    LaunchedTask openInstructions(QString locationId, QString name);
    void showPinAdded(PinWriteOutcome outcome, const QString &name, const QString &roleWord);
    void showPinEdited(PinWriteOutcome outcome);
    void showPinRemoved(PinRemovalOutcome outcome);
    void showFirmAdded(PinWriteOutcome outcome, const QString &firmName);
    void notify(const QString &text, bool failure = false);

    MapAdminController *m_controller;
    TerminalInstructionsScreen::Services m_instructions;
    AppBar *m_bar;
    QToolButton *m_layerButton = nullptr;
    QToolButton *m_fleetButton = nullptr;
    QToolButton *m_tableButton = nullptr;
    QToolButton *m_placementButton = nullptr;
    QLabel *m_counts;
    QWidget *m_legend;
    QLabel *m_error;
    QStackedWidget *m_body;
    TileMapView *m_map;
    MapAdminPointsPanel *m_points;
    SnackBar *m_snackBar;
    MapMarkerLayer *m_layer;
    MapMarkerIcons m_icons;
};
