/*
 * Draws the driver's location panel from a single LocationHubView and turns presses into
 * actionChosen. setView stores the view and updates every control from it, and the button handlers
 * read the stored view at the moment of the press, so the action fits the latest state. A menu
 * choice takes a longer way: openMenu shows the menu, menuClosed keeps the choice and starts a
 * timer, and handOnMenuChoice emits it if the hub is still visible.
 */
#include "driver_location_hub.h"

#include "core/platform/clock.h"
#include "screens/widgets/driver_panel_colors.h"
#include "screens/widgets/press_tile.h"
#include "screens/widgets/reserved_space.h"
#include "screens/widgets/route_progress_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString hubColorStyle(DriverTone tone)
{
    // Ends with a semicolon so that callers can append more declarations, as setView does.
    return u"color: %1;"_s.arg(DriverPanelColors::of(tone).name());
}

constexpr int bigButtonHeight = 64;

// A line that keeps its place while it is hidden, so that the big button under it stays put
// when the driver enters or leaves a place.
void keepPlaceWhenHidden(QWidget *line, int lines)
{
    // Measured in the font the theme gives it.
    line->ensurePolished();
    // With a line spacing of 17, two lines take 2 * 17 + 2 = 36 pixels. The height is measured
    // once, so the font must be final by now, and longer text does not make the line grow.
    line->setFixedHeight(lines * line->fontMetrics().lineSpacing() + 2);
    ReservedSpace::keepWhenHidden(line);
}

QLabel *hubLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Mouse events pass through to the widget beneath, so a press on a tile's text counts as a
    // press on the tile.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QPushButton *hubRouteButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // The button's text is also its object name, so a changed label changes the name it is found
    // by.
    button->setObjectName(text);
    button->setMinimumHeight(40);
    return button;
}

} // namespace

// Members are initialised in the order the class declares them. The header must stay declared
// before its labels, and the big button's place before the button and its label, because each is
// passed as a parent to the ones after it.
DriverLocationHub::DriverLocationHub(Clock &clock, QWidget *parent)
    : QFrame(parent)
    , m_menuDelay(clock.createTimer())
    , m_header(new PressTile(clock, this))
    , m_statusLine(hubLabel(u"statusLine"_s, m_header))
    , m_zoneLabel(hubLabel(u"zoneLabel"_s, m_header))
    , m_routeLine(hubLabel(u"routeLine"_s, m_header))
    , m_route(new DriverRouteProgressBar(m_header))
    , m_addStop(hubRouteButton(LocationHubView::addStopLabel(), this))
    , m_navigate(hubRouteButton(LocationHubView::navigateLabel(), this))
    , m_bigButtonPlace(new QWidget(this))
    , m_bigButton(new PressTile(clock, m_bigButtonPlace))
    , m_bigLabel(hubLabel(u"bigLabel"_s, m_bigButton))
    , m_hint(hubLabel(u"hint"_s, this))
{
    setObjectName(u"driverLocationHub"_s);
    // One closed menu hands on one choice, so the timer must not repeat.
    m_menuDelay->setSingleShot(true);
    connect(m_menuDelay.get(), &ClockTimer::timeout, this, &DriverLocationHub::handOnMenuChoice);

    buildHeader();
    m_bigButton->setObjectName(u"bigButton"_s);
    m_bigButton->setFixedHeight(bigButtonHeight);
    m_bigButtonPlace->setObjectName(u"bigButtonPlace"_s);
    // The place has a fixed height of its own, so the card keeps its layout even while the button
    // is taken out of it.
    m_bigButtonPlace->setFixedHeight(bigButtonHeight);
    auto *place = new QVBoxLayout(m_bigButtonPlace);
    place->setContentsMargins(0, 0, 0, 0);
    place->addWidget(m_bigButton);
    auto *bigRow = new QHBoxLayout(m_bigButton);
    m_bigLabel->setAlignment(Qt::AlignCenter);
    bigRow->addWidget(m_bigLabel);
    m_hint->setAlignment(Qt::AlignCenter);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(m_header);
    // The two route buttons share a row, so that the big button is in view on a tablet's
    // half of the screen.
    auto *routeRow = new QHBoxLayout;
    routeRow->addWidget(m_addStop);
    routeRow->addWidget(m_navigate);
    column->addLayout(routeRow);
    column->addWidget(m_bigButtonPlace);
    column->addWidget(m_hint);

    connect(m_header, &PressTile::tapped, this, &DriverLocationHub::openMenu);
    connect(m_addStop, &QPushButton::clicked, this,
            [this] { Q_EMIT actionChosen(LocationHubAction::addRouteStop); });
    connect(m_navigate, &QPushButton::clicked, this,
            [this] { Q_EMIT actionChosen(LocationHubAction::navigate); });
    connect(m_bigButton, &PressTile::tapped, this,
            [this] { Q_EMIT actionChosen(m_view.bigButton().tapAction); });
    connect(m_bigButton, &PressTile::longPressed, this,
            [this] { Q_EMIT actionChosen(m_view.bigButton().holdAction); });
    // Brings all the controls into the state of a default view, so none is left unset before the
    // first real one.
    setView({});
}

DriverLocationHub::~DriverLocationHub()
{
    // A choice still waiting is dropped, so the timer cannot call into a hub that is being
    // destroyed.
    m_menuDelay->stop();
}

void DriverLocationHub::buildHeader()
{
    m_header->setObjectName(u"hubHeader"_s);
    auto *column = new QVBoxLayout(m_header);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    auto *statusRow = new QHBoxLayout;
    // The stretch gives the status line all the spare width and keeps the menu icon at the right
    // end.
    statusRow->addWidget(m_statusLine, 1);
    QLabel *more = hubLabel(u"moreIcon"_s, m_header);
    more->setText(u"⋮"_s);
    statusRow->addWidget(more);
    column->addLayout(statusRow);
    m_zoneLabel->setStyleSheet(hubColorStyle(DriverTone::deepOrange));
    keepPlaceWhenHidden(m_zoneLabel, 1);
    column->addWidget(m_zoneLabel);
    m_routeLine->setStyleSheet(hubColorStyle(DriverTone::dim));
    // At most two lines of the next stops.
    keepPlaceWhenHidden(m_routeLine, 2);
    column->addWidget(m_routeLine);
    // Like the labels, the strip lets presses through, so the whole header opens the menu.
    m_route->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_route);
}

void DriverLocationHub::setView(const LocationHubView &view)
{
    m_view = view;
    setVisible(view.visible());
    const QColor accent = DriverPanelColors::of(view.accent());
    // The id selectors keep the border off the child widgets, which a bare QFrame rule would also
    // reach, as QLabel is a QFrame. One arg() call fills both places marked %1.
    setStyleSheet(u"#driverLocationHub { border: 2px solid %1; border-radius: 14px; }"
                  " #moreIcon { color: %1; font-size: 18px; }"_s.arg(accent.name()));

    const bool routeControls = view.routeControlsEnabled();
    m_header->setPresses(routeControls, false);
    m_statusLine->setText(view.statusLine());
    m_statusLine->setStyleSheet(hubColorStyle(view.statusTone())
                                + u" font-size: 15px; font-weight: bold;"_s);
    m_zoneLabel->setText(view.zoneLabel());
    m_zoneLabel->setVisible(!view.zoneLabel().isEmpty());
    // A missing route line hides the label, while a present but empty one would leave it shown.
    // Hidden or not, it keeps the height set in buildHeader, so nothing below it moves.
    m_routeLine->setText(view.routeLine().value_or(QString()));
    m_routeLine->setVisible(view.routeLine().has_value());
    m_route->setRoute(view.routeStops(), view.etaText());
    m_addStop->setEnabled(routeControls);
    m_navigate->setEnabled(routeControls);

    // The label, colour and presses come from one copy of the button's state; the handlers ask
    // m_view again when pressed.
    const LocationHubView::BigButton big = view.bigButton();
    m_bigButton->setPresses(big.enabled, big.enabled);
    m_bigLabel->setText(big.label);
    // Leaving a place is edged in red, arriving in green.
    const DriverTone edge = big.exit ? DriverTone::red : DriverTone::green;
    m_bigButton->setStyleSheet(
        DriverPanelColors::tileStyle(DriverPanelColors::of(edge), !big.enabled)
        + u" QLabel { font-size: 20px; font-weight: bold; }"_s);
    m_hint->setText(view.hint());
    m_hint->setStyleSheet(hubColorStyle(view.hintTone()) + u" font-size: 11px;"_s);
}

void DriverLocationHub::openMenu()
{
    // The state may have changed since the header was last drawn.
    if (!m_view.routeControlsEnabled() || m_menu)
        return;
    // While m_menu points to a menu, the check above stops a second tap from opening another.
    m_menu = new LocationHubMenu(DriverChoiceDialog::Form::sheet, m_view.menu(), this);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_menu, &QDialog::finished, this, &DriverLocationHub::menuClosed);
    // open() returns at once, so the choice is picked up in menuClosed and not here.
    m_menu->open();
}

// Runs on the menu's finished signal, whether something was chosen or the menu was dismissed; a
// dismissal leaves no choice and starts no timer.
void DriverLocationHub::menuClosed()
{
    // The closed menu goes on its own; another may open at once.
    const QPointer<LocationHubMenu> menu = std::exchange(m_menu, nullptr);
    // Read now, while the menu still exists: with WA_DeleteOnClose it is deleted soon after
    // closing. The null check covers a menu already gone.
    const std::optional<LocationHubAction> chosen = menu ? menu->chosen() : std::nullopt;
    if (!chosen || !isVisible())
        return;
    // Holds one choice only: another made before the delay of 120 ms is over takes its place.
    m_menuChoice = chosen;
    m_menuDelay->start(menuActionDelay);
}

void DriverLocationHub::handOnMenuChoice()
{
    // Emptied before the signal goes out, so a slot that leads back here cannot hand on the same
    // choice twice. Visibility is tested again because the hub may have been hidden during the
    // delay.
    const std::optional<LocationHubAction> chosen = std::exchange(m_menuChoice, std::nullopt);
    if (chosen && isVisible())
        Q_EMIT actionChosen(*chosen);
}
