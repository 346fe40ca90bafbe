#pragma once

#include "core/driver/location_hub_view.h"
#include "driver_choice_dialog.h"

#include <QFrame>
#include <QPointer>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;
class DriverRouteProgressBar;
class PressTile;
class QLabel;
class QPushButton;

// The header menu of the location hub.
using LocationHubMenu = DriverChooser<LocationHubAction>;

// The driver's panel of where the truck is and where it goes next: a header with the status
// line, the zone, the next stops and the route strip, which opens a menu of route, status and
// pin actions; "➕ Наступна локація", "🧭 Навігація — OsmAnd",
// the big "📥 ПРИБУВ" / "📤 ВІДБУВ" button
// (a tap records the crossing, a long press opens its extras) and a hint. Rebuilt from its view;
// every control gives one action. Hidden while the shift is closed.
class DriverLocationHub final : public QFrame
{
    Q_OBJECT

public:
    // A menu choice is handed on this long after the menu closed, while the hub is still shown.
    static constexpr std::chrono::milliseconds menuActionDelay{120};

    explicit DriverLocationHub(Clock &clock, QWidget *parent = nullptr);
    ~DriverLocationHub() override;

    void setView(const LocationHubView &view);
    [[nodiscard]] const LocationHubView &view() const { return m_view; }

    [[nodiscard]] PressTile *header() const { return m_header; }
    [[nodiscard]] QLabel *statusLine() const { return m_statusLine; }
    [[nodiscard]] QLabel *zoneLabel() const { return m_zoneLabel; }
    [[nodiscard]] QLabel *routeLine() const { return m_routeLine; }
    [[nodiscard]] DriverRouteProgressBar *route() const { return m_route; }
    [[nodiscard]] QPushButton *addStopButton() const { return m_addStop; }
    [[nodiscard]] QPushButton *navigateButton() const { return m_navigate; }
    [[nodiscard]] PressTile *bigButton() const { return m_bigButton; }
    // The room the big button has in the card; a screen may take the button out to hold it in
    // view while this room is scrolled out of sight.
    [[nodiscard]] QWidget *bigButtonPlace() const { return m_bigButtonPlace; }
    [[nodiscard]] QLabel *hint() const { return m_hint; }
    // The header menu while it is open.
    [[nodiscard]] LocationHubMenu *menu() const { return m_menu; }

Q_SIGNALS:
    void actionChosen(LocationHubAction action);

private:
    void buildHeader();
    void openMenu();
    void menuClosed();
    void handOnMenuChoice();

    LocationHubView m_view;
    std::unique_ptr<ClockTimer> m_menuDelay;
    std::optional<LocationHubAction> m_menuChoice;
    PressTile *m_header;
    QLabel *m_statusLine;
    QLabel *m_zoneLabel;
    QLabel *m_routeLine;
    DriverRouteProgressBar *m_route;
    QPushButton *m_addStop;
    QPushButton *m_navigate;
    QWidget *m_bigButtonPlace;
    PressTile *m_bigButton;
    QLabel *m_bigLabel;
    QLabel *m_hint;
    QPointer<LocationHubMenu> m_menu;
};
