#pragma once

#include "core/geofence/location_hub_action.h"
#include "core/models/places/location_pick_result.h"
#include "core/platform/launched_task.h"
#include "screens/driver_widgets/planned_route_sheet.h"

#include <QObject>

#include <optional>

class Clock;
class DataSender;
class DriverRouteModel;
class DriverSoundService;
class GateLoader;
class NavigationLauncher;
class Notices;
class QWidget;
class ScreenNavigator;
class TerminalSuggestionsService;
struct TerminalInstructionsPlace;

// The route's actions of the driver screen: the planned-route sheet, a stop added ahead with the
// place picker, the navigation sheet and the drivers' instructions for where the truck is or
// heads; the route's notices go to the screen's notice bar.
class DriverRouteActions final : public QObject
{
    Q_OBJECT
public:
    // What the screen opens; the window's screen factory is the one.
    class Opener
    {
    public:
        virtual ~Opener() = default;
        [[nodiscard]] virtual std::unique_ptr<QWidget>
        terminalInstructions(const TerminalInstructionsPlace &place) = 0;
    };

    struct Services
    {
        // The route the sheet edits, the lists the picker offers, the navigation's target and
        // the place of the instructions.
        DriverRouteModel &model;
        DataSender &sender;
        const GateLoader &places;
        Clock &clock;
        DriverSoundService &sounds;
        // The place names the screen keeps read from the backend: the picker searches them.
        TerminalSuggestionsService &suggestions;
        Notices &notices;
        NavigationLauncher &navigation;
        // Where the place's instructions are opened.
        ScreenNavigator &navigator;
        Opener &screens;
    };

    DriverRouteActions(Services services, QWidget *screen);

    void handle(LocationHubAction action);

private:
    LaunchedTask openSheet();
    LaunchedTask addStopAhead();
    LaunchedTask openNavigation();
    void openInstructions();

    Services m_services;
    QWidget *m_screen;
};
