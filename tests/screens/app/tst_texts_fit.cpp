/*
 * Shows the homes, drawers, administration tabs, sign-in and a set of dialogs at two laptop sizes
 * and measures whether their texts fit. The entry function describes one offscreen screen per size
 * before the application exists; a test then moves its window to the screen of its row's size,
 * pushes a screen or opens a dialog, and lets the layouts settle. Only then are sizes read, by
 * comparing what labels, buttons and dialogs need with what they got. Findings are collected as
 * text, so an empty list is success and a failure names the widgets. Data rows combine window
 * sizes with screens or dialogs.
 */
#include "core/app/app_root.h"
#include "core/auth/auth_session.h"
#include "core/driver/driver_sound_service.h"
#include "core/models/fleet/fleet_unit_ref.h"
#include "core/models/places/planned_stop.h"
#include "core/session/home_route.h"
#include "screens/admin/admin_panel_screen.h"
#include "screens/app/app_shell.h"
#include "screens/app/screen_factory.h"
#include "screens/chrome/app_side_drawer.h"
#include "screens/driver_widgets/driver_choice_dialog.h"
#include "screens/driver_widgets/planned_route_sheet.h"
#include "screens/driver_widgets/planned_stop_edit_dialog.h"
#include "screens/maintenance/board_journal_panel.h"
#include "screens/places/location_name_typeahead_field.h"
#include "screens/planning/planner_batch_stops_dialog.h"
#include "screens/theme/app_theme.h"
#include "screens/widgets/driver_status_bar.h"
#include "screens/workspace/workspace_settings_dialog.h"
#include "services/queued/queued_data_sender.h"
#include "test_program.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The window sizes of the laptops the office and the drivers' desktops use; each is a screen of
// its own, so a dialog is bounded by the screen of its window as it would be there.
const QList<QSize> windowSizes{{1024, 700}, {1280, 800}};

// Gives, for example, 1024x700. It serves both as the end of a data row's name and as the name of
// the screen in the platform's configuration.
QString sizeName(const QSize &size)
{
    return u"%1x%2"_s.arg(size.width()).arg(size.height());
}

// Names a widget in a failure message by class, object name if it has one, and text, for example:
// QLabel #title "Start".
QString shownName(const QWidget &widget, const QString &text)
{
    const QString name = widget.objectName().isEmpty() ? QString() : u" #"_s + widget.objectName();
    return QString::fromLatin1(widget.metaObject()->className()) + name + u" \""_s + text + u"\""_s;
}

QString plainTextOf(const QLabel &label)
{
    // A label set to AutoText decides by the same Qt test whether its text is markup. The tags
    // have to go before measuring, or they would count as words on the line.
    const bool rich = label.textFormat() == Qt::RichText
        || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    return rich ? QTextDocumentFragment::fromHtml(label.text()).toPlainText() : label.text();
}

// What of a label's text is not shown: a line wider than the label, or, where the label wraps,
// a word wider than its lines or more lines than its height holds. Empty when all of it shows.
QString cutOf(const QLabel &label)
{
    const QString text = plainTextOf(label);
    if (text.trimmed().isEmpty())
        return {};
    const QSize size = label.size();
    // Without wrapping, the minimum size hint of a label is the room its whole text takes, so
    // falling short in either direction means that something is cut.
    if (!label.wordWrap()) {
        const QSize whole = label.minimumSizeHint();
        if (size.width() < whole.width() || size.height() < whole.height())
            return shownName(label, text)
                + u" needs %1x%2, has %3x%4"_s.arg(whole.width())
                      .arg(whole.height())
                      .arg(size.width())
                      .arg(size.height());
        return {};
    }
    // The label's margin lies inside the contents rectangle on both sides: contents 200 wide with
    // a margin of 8 leave lines of 184.
    const int lineWidth = label.contentsRect().width() - 2 * label.margin();
    int widestWord = 0;
    // Wrapping breaks between words, so a single word wider than the line is cut however tall the
    // label is. The height check further down cannot find that case.
    for (const QString &word : text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts))
        widestWord = std::max(widestWord, label.fontMetrics().horizontalAdvance(word));
    if (widestWord > lineWidth)
        return shownName(label, text)
            + u" has a word %1 wide in lines %2 wide"_s.arg(widestWord).arg(lineWidth);
    // Asks how tall the text gets at the width the label really has, not at the width it would
    // like.
    const int wrappedHeight = label.heightForWidth(size.width());
    if (wrappedHeight > size.height())
        return shownName(label, text)
            + u" wraps to %1 high, has %2"_s.arg(wrappedHeight).arg(size.height());
    return {};
}

// The width the text and icon of a button take where the style draws them.
int contentWidth(const QAbstractButton &button)
{
    // TextShowMnemonic leaves out the ampersand that marks a shortcut, so "&Save" is measured as
    // "Save". With several lines the widest one counts.
    const int textWidth = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
    if (button.icon().isNull())
        return textWidth;
    // Gap counted between icon and text. An icon 16 wide and a text 60 wide make 16 + 4 + 60 = 80.
    constexpr int iconToText = 4;
    return button.iconSize().width() + iconToText + textWidth;
}

// The width a push button's style leaves for its text and icon (its frame and padding taken
// off); a tool button's, its frame taken off.
int roomFor(const QAbstractButton &button)
{
    QStyle *style = button.style();
    if (const auto *push = qobject_cast<const QPushButton *>(&button)) {
        // The button's own method for filling a style option is protected, so the option is built
        // by hand. Text, icon and the feature flags are copied because a style may choose its
        // frame and padding by them.
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push).width();
        // The arrow of a button with a menu is drawn in the same row as the text, so its width is
        // taken off what the style leaves.
        if (push->menu())
            room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, push);
        return room;
    }
    // The frame is on both sides: a tool button 100 wide with a frame of 2 has 96 left.
    return button.width() - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
}

QString cutOf(const QAbstractButton &button)
{
    if (button.text().trimmed().isEmpty())
        return {};
    // The size hint of a check box or radio button already includes the indicator and its spacing,
    // so it is compared with the whole width and not with the room inside a frame.
    if (qobject_cast<const QCheckBox *>(&button) || qobject_cast<const QRadioButton *>(&button)) {
        const int needed = button.sizeHint().width();
        if (button.width() < needed)
            return shownName(button, button.text())
                + u" needs %1 wide, has %2"_s.arg(needed).arg(button.width());
        return {};
    }
    // An icon-only tool button does not draw its text, which may still be set, so there is nothing
    // to be cut.
    const auto *tool = qobject_cast<const QToolButton *>(&button);
    if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return {};
    // With the text under the icon the wider of the two counts, not their sum: icon 24 and text 60
    // need 60, where side by side they would need 88.
    const int needed = tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon
        ? std::max(tool->iconSize().width(),
                   tool->fontMetrics().size(Qt::TextShowMnemonic, tool->text()).width())
        : contentWidth(button);
    const int room = roomFor(button);
    if (room < needed)
        return shownName(button, button.text()) + u" needs %1 wide, has %2"_s.arg(needed).arg(room);
    return {};
}

// A widget that reaches out of its parent, which cuts it off there.
QString outsideParent(const QWidget &widget, const QString &text)
{
    // A widget's geometry is given in its parent's coordinates, so it can be compared with the
    // parent's rectangle directly. The parent is never null here, as the callers pass widgets
    // found below another widget.
    const QRect room = widget.parentWidget()->rect();
    if (room.contains(widget.geometry()))
        return {};
    const QRect place = widget.geometry();
    return shownName(widget, text)
        + u" lies at %1,%2 %3x%4 in a parent of %5x%6"_s.arg(place.x())
              .arg(place.y())
              .arg(place.width())
              .arg(place.height())
              .arg(room.width())
              .arg(room.height());
}

// Every label and button the person sees in the window (the top widget and what it holds)
// whose text is not shown whole.
QStringList cutTexts(const QWidget &top)
{
    QStringList cut;
    // A generic lambda, so the static type of the pointer picks the cutOf for labels or the one
    // for buttons. Each widget gives at most one finding: its position is looked at only when its
    // text fits.
    const auto check = [&top, &cut](const auto *widget, const QString &text) {
        // Leaves out what is hidden on the way up to the top widget, such as pages of tabs that
        // are not current. Those have not been laid out for showing, and their sizes would give
        // false findings.
        if (!widget->isVisibleTo(&top) || !top.isVisible() || text.trimmed().isEmpty())
            return;
        if (const QString found = cutOf(*widget); !found.isEmpty())
            cut << found;
        else if (const QString outside = outsideParent(*widget, text); !outside.isEmpty())
            cut << outside;
    };
    for (const QLabel *label : top.findChildren<QLabel *>())
        check(label, label->text());
    // Finds push buttons, tool buttons, check boxes and radio buttons alike, as they share this
    // base class.
    for (const QAbstractButton *button : top.findChildren<QAbstractButton *>())
        check(button, button->text());
    return cut;
}

// A dialog cut short: smaller than its content wants, where the screen had room for it. Content
// that wraps wants the height it takes at the dialog's width.
QString dialogCut(const QDialog &dialog)
{
    const QSize room = dialog.screen()->availableSize();
    // The dialog must have a layout; its size hint stands for what the content wants.
    QSize wanted = dialog.layout()->totalSizeHint();
    // The height for the actual width is asked only if the dialog is wide enough. A narrower one
    // is already cut by its width, and its message then shows the plain hint.
    if (dialog.layout()->hasHeightForWidth() && dialog.width() >= wanted.width())
        wanted.setHeight(dialog.layout()->totalHeightForWidth(dialog.width()));
    // More than the screen offers is not demanded: content wanting 900x1100 on a 1024x700 screen
    // is held to 900x700.
    wanted = wanted.boundedTo(room);
    if (dialog.width() >= wanted.width() && dialog.height() >= wanted.height())
        return {};
    return u"%1 is %2x%3, its content wants %4x%5"_s
        .arg(QString::fromLatin1(dialog.metaObject()->className()))
        .arg(dialog.width())
        .arg(dialog.height())
        .arg(wanted.width())
        .arg(wanted.height());
}

// The first role becomes the active one, so the order of a row's roles matters: driver before
// planner works as a driver, planner before driver as a planner. The list must not be empty.
AuthSession sessionWithRoles(const QStringList &roles)
{
    return AuthSession(u"31611500001"_s, u"acme"_s, u"Ada Kowalczyk"_s, roles,
                       {.activeRole = roles.first()});
}

// The window of the program filling the screen of the given size.
bool showFilling(WindowHarness &window, const QSize &size)
{
    // The window is shown first and then moved to the screen of the wanted size. Screens are told
    // apart by size alone, so no two entries of windowSizes may be equal.
    if (!window.show())
        return false;
    QWidget &shell = window.window();
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->size() == size)
            shell.setGeometry(QRect(screen->geometry().topLeft(), size));
    }
    // False if no screen has this size, or if the window did not take it, for instance because its
    // minimum size is larger. Tests stop on that, as measurements at another size would say
    // nothing about the row.
    return shell.screen()->size() == size && shell.size() == size;
}

// Where every shown widget stands.
QHash<const QWidget *, QRect> shownGeometries()
{
    // Covers the windows of the whole application, so an open dialog counts as well. The pointers
    // serve as keys to compare two passes and are not followed later, when a widget may be gone.
    QHash<const QWidget *, QRect> geometries;
    const QWidgetList widgets = QApplication::allWidgets();
    for (const QWidget *widget : widgets) {
        if (widget->isVisible())
            geometries.insert(widget, widget->geometry());
    }
    return geometries;
}

// Lets the layouts settle after a screen is shown or a window resized: the posted events (layout
// requests, resizes, the screens' first loads) are handled until a pass moves no widget.
void settle()
{
    // Starts empty, so while anything is shown the first pass cannot match and at least two are
    // made. A layout that one pass changes may post requests for the next one, which is why a
    // single pass is not enough.
    QHash<const QWidget *, QRect> before;
    for (int pass = 0; pass < 50; ++pass) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        QHash<const QWidget *, QRect> now = shownGeometries();
        if (now == before)
            return;
        before = std::move(now);
    }
    // Reached after 50 passes with movement. QFAIL records the failure and leaves this helper, but
    // the calling test function goes on from where it called.
    QFAIL("the layouts kept moving");
}

using DialogOpener = std::function<QDialog *(WindowHarness &, QWidget *parent)>;

} // namespace

// Lets the function type travel through a test data column and back out by QFETCH. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(DialogOpener)

// Every role's screens and the dialogs they open, at the window sizes of a laptop, show their
// labels and buttons whole: no text is wider than its widget shows, and no dialog is smaller
// than its content.
class TestTextsFit : public QObject
{
    Q_OBJECT

    // Every role's home (or those named), at each window size.
    static void addHomes(const QStringList &only = {})
    {
        // The column names are a contract with showHome, which fetches them by the same names;
        // every test that calls showHome needs its rows from here.
        QTest::addColumn<QSize>("windowSize");
        // The enum is carried as an int and cast back in showHome, so it needs no metatype of its
        // own.
        QTest::addColumn<int>("screen");
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QString>("moduleId");
        using Screen = HomeRoute::Screen;
        const QStringList driver{u"driver"_s};
        const QStringList planner{u"planner"_s};
        struct Home
        {
            // Part of the row's name, and what the filter compares with.
            const char *name;
            Screen screen;
            QStringList roles;
            // The default lets rows without a module leave the field out.
            QString moduleId{};
        };
        const QList<Home> homes{
            {"driver", Screen::DriverWork, driver},
            {"driver who plans", Screen::DriverWork, {u"driver"_s, u"planner"_s}},
            {"driver on the desktop", Screen::DesktopDriverHint, driver},
            {"planner's desktop", Screen::DesktopShell, {u"planner"_s, u"driver"_s}},
            {"mechanic's desktop", Screen::DesktopShell, {u"mechanic"_s}},
            {"owner's home menu", Screen::HomeMenu, {u"group_admin"_s}},
            {"planner's home menu", Screen::HomeMenu, {u"planner"_s, u"driver"_s}},
            {"super-admin hub", Screen::SuperAdminHub, {u"superadmin"_s}},
            {"live module", Screen::ModuleWindow, planner, u"live"_s},
            {"routes module", Screen::ModuleWindow, planner, u"routes"_s},
            {"progress module", Screen::ModuleWindow, planner, u"progress"_s},
            {"cmr module", Screen::ModuleWindow, planner, u"cmr"_s},
            {"map module", Screen::ModuleWindow, planner, u"map"_s},
            {"mechanic module", Screen::ModuleWindow, {u"mechanic"_s}, u"mechanic"_s},
            {"admin module", Screen::ModuleWindow, {u"group_admin"_s}, u"admin"_s},
            {"super module", Screen::ModuleWindow, {u"superadmin"_s}, u"super"_s},
        };
        for (const QSize &size : windowSizes) {
            for (const Home &home : homes) {
                // An empty filter lets all 16 homes through, which gives 32 rows at the two sizes.
                // A name has to be spelled exactly as in the list above; one that matches nothing
                // adds no row and raises no error.
                if (!only.isEmpty() && !only.contains(QString::fromLatin1(home.name)))
                    continue;
                QTest::addRow("%s at %s", home.name, qPrintable(sizeName(size)))
                    << size << int(home.screen) << home.roles << home.moduleId;
            }
        }
    }

    // The home of the row's role shown in a window of the row's size.
    static QWidget *showHome(WindowHarness &window)
    {
        // QFETCH reads the current row of the running test, so it works in a helper too, provided
        // the test's data came from addHomes.
        QFETCH(QSize, windowSize);
        QFETCH(int, screen);
        QFETCH(QStringList, roles);
        QFETCH(QString, moduleId);
        // Null tells the caller, whose QVERIFY then ends the test before anything is measured.
        if (!showFilling(window, windowSize))
            return nullptr;
        // The route is built directly from the row instead of being derived from the roles. That
        // way one set of roles can be shown on several screens, as planner and driver are on both
        // the desktop and the home menu.
        const HomeRoute route{.screen = HomeRoute::Screen(screen),
                              .session = sessionWithRoles(roles),
                              .moduleId = moduleId};
        QWidget *home = window.push<QWidget>(window.screens().home(route));
        // The screen has to be laid out before the caller reads sizes; before this they may still
        // be those of a widget just created.
        settle();
        return home;
    }

private Q_SLOTS:
    void eachRoleScreenShowsItsTextsWhole_data() { addHomes(); }
    void eachRoleScreenShowsItsTextsWhole()
    {
        WindowHarness window;
        QVERIFY(showHome(window));

        const QStringList cut = cutTexts(window.window());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    // The side drawer of every home that has one, opened.
    void theDrawersShowTheirTextsWhole_data()
    {
        // Seven homes, so 14 rows. Each has to hold a drawer, because the test fails where it
        // finds none.
        addHomes({u"driver"_s, u"driver who plans"_s, u"planner's desktop"_s,
                  u"mechanic's desktop"_s, u"owner's home menu"_s, u"planner's home menu"_s,
                  u"admin module"_s});
    }
    void theDrawersShowTheirTextsWhole()
    {
        WindowHarness window;
        QVERIFY(showHome(window));
        const QList<AppSideDrawer *> drawers = window.window().findChildren<AppSideDrawer *>();
        // Without this check a home that lost its drawer would pass with nothing measured.
        QVERIFY(!drawers.isEmpty());
        for (AppSideDrawer *drawer : drawers)
            drawer->open();
        // Opening changes what is shown and where it stands, so the layouts have to come to rest a
        // second time after showHome.
        settle();

        const QStringList cut = cutTexts(window.window());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    // Every tab of the administration, each shown in turn.
    void theAdminTabsShowTheirTextsWhole_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<QString>("role");
        for (const QSize &size : windowSizes) {
            for (const QString &role : {u"group_admin"_s, u"superadmin"_s})
                QTest::addRow("%s at %s", qPrintable(role), qPrintable(sizeName(size)))
                    << size << role;
        }
    }
    void theAdminTabsShowTheirTextsWhole()
    {
        QFETCH(QSize, windowSize);
        QFETCH(QString, role);
        WindowHarness window;
        QVERIFY(showFilling(window, windowSize));
        auto *admin = window.push<AdminPanelScreen>(
            window.screens().adminPanel(u"acme"_s, sessionWithRoles({role})));
        QVERIFY(admin);
        // Findings of all tabs are gathered before the check, so one failing run reports every tab
        // and not just the first.
        QStringList cut;
        for (int tab = 0; tab < admin->tabs()->count(); ++tab) {
            // The check skips pages that are not current, so each tab is brought to the front and
            // settled before it is measured. The tab's title goes in front of each finding to tell
            // where it was.
            admin->tabs()->setCurrentIndex(tab);
            settle();
            for (const QString &each : cutTexts(window.window()))
                cut << admin->tabs()->tabText(tab) + u": "_s + each;
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void theSignInShowsItsTextsWhole_data()
    {
        QTest::addColumn<QSize>("windowSize");
        for (const QSize &size : windowSizes)
            QTest::addRow("%s", qPrintable(sizeName(size))) << size;
    }
    void theSignInShowsItsTextsWhole()
    {
        QFETCH(QSize, windowSize);
        WindowHarness window;
        QVERIFY(showFilling(window, windowSize));

        // The sign-in needs no session or route, so size is the only thing its rows vary.
        QVERIFY(window.push<QWidget>(window.screens().login()));
        settle();

        const QStringList cut = cutTexts(window.window());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void dialogsShowTheirContentWhole_data()
    {
        // A row carries the function that builds its dialog, not the dialog itself: data rows are
        // made before the test function has a window or a parent to give it.
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<DialogOpener>("open");
        // As with the other openers, the dialog is returned without being shown and belongs to the
        // parent it is given; the test opens it.
        const DialogOpener journalEntry = [](WindowHarness &window, QWidget *parent) {
            const FleetUnitRef truck{.unitType = u"truck"_s, .label = u"BX-421-K"_s};
            return new BoardJournalEntryDialog(sessionWithRoles({u"mechanic"_s}), truck,
                                               window.root().clock(), parent);
        };
        // A name typed in a row shows the whole list of its suggestions under the field.
        const QStringList names = [] {
            QStringList twelve;
            for (int i = 1; i <= 12; ++i)
                twelve << u"Rotterdam Terminal %1"_s.arg(i);
            return twelve;
        }();
        // The names are captured by value, because the opener runs after this data function has
        // returned and its locals are gone.
        const DialogOpener batchStops = [names](WindowHarness &window, QWidget *parent) {
            auto *dialog = new PlannerBatchStopsDialog(
                window.root().places(), {.knownNames = names}, window.root().clock(), parent);
            auto *field = dialog->findChild<LocationNameTypeaheadField *>();
            // Each of the twelve names begins with these letters. They are typed before the dialog
            // is opened, so the suggestions are part of what it is measured with.
            QTest::keyClicks(field->lineEdit(), u"Rott"_s);
            return dialog;
        };
        const DialogOpener stopEdit = [names](WindowHarness &window, QWidget *parent) {
            const PlannedStop stop{.id = u"s1"_s,
                                   .locationName = u"Rotterdam World Gateway"_s,
                                   .locationType = LocationType::warehouse};
            auto *dialog
                = new PlannedStopEditDialog(stop, {.known = names}, window.root().clock(), parent);
            auto *field = dialog->findChild<LocationNameTypeaheadField *>();
            // The field starts with the name of the stop. Without clearing it, the typed letters
            // would be added to that name and no longer be the start of a suggestion.
            field->lineEdit()->clear();
            QTest::keyClicks(field->lineEdit(), u"Rott"_s);
            return dialog;
        };
        const DialogOpener workspaceSettings = [](WindowHarness &, QWidget *parent) {
            return new WorkspaceSettingsDialog(WorkspacePrefs{}, parent);
        };
        // The route sheet inside a terminal, with a stop under way and one to come.
        const auto routeSheet = [](WindowHarness &window, QWidget *parent) {
            AppRoot &root = window.root();
            // The current location below has the name of the first stop, which has arrived; the
            // second keeps its default status and so stands for the one to come.
            const QList<PlannedStop> stops{{.id = u"s1"_s,
                                            .locationName = u"Rotterdam World Gateway"_s,
                                            .status = u"arrived"_s},
                                           {.id = u"s2"_s,
                                            .locationName = u"Maasvlakte Container Depot Noord"_s,
                                            .locationType = LocationType::warehouse}};
            // The lambda is kept as auto, so its result stays a PlannedRouteSheet; the stage
            // opener below needs the sheet's model, which a plain QDialog does not offer.
            return new PlannedRouteSheet({root.dataSender(), root.places(), root.clock(),
                                          root.driverSounds(), root.placeSuggestions()},
                                         {.companyId = u"acme"_s,
                                          .actingPhone = u"31611500001"_s,
                                          .driverPhone = u"31611500001"_s,
                                          .stops = stops,
                                          .currentLocationName = u"Rotterdam World Gateway"_s,
                                          .currentPhase = TerminalPhase::parking,
                                          .isInsideTerminal = true},
                                         parent);
        };
        const DialogOpener routeStage = [routeSheet](WindowHarness &window, QWidget *parent) {
            // This sheet is built just to ask its model for the choices and is not opened. It
            // stays a child of the parent, which also owns the chooser that is returned.
            const PlannedRouteSheet *sheet = routeSheet(window, parent);
            return new DriverChooser<TerminalPhase>(DriverChoiceDialog::Form::question,
                                                    sheet->model().stageChoices(), parent);
        };
        // The menu a long press on a rig tile opens.
        const auto rigMenu = [](DriverStatusBarView::RigTile tile) -> DialogOpener {
            // Returns an opener for one tile, held by value so that it outlives this call. The
            // three rig rows below differ only in that tile.
            return [tile](WindowHarness &, QWidget *parent) {
                return new RigActionSheet(DriverStatusBarView::menu(tile), parent);
            };
        };
        const QList<std::pair<const char *, DialogOpener>> dialogs{
            {"truck menu", rigMenu(DriverStatusBarView::RigTile::truck)},
            {"chassis menu", rigMenu(DriverStatusBarView::RigTile::chassis)},
            {"container menu", rigMenu(DriverStatusBarView::RigTile::container)},
            {"board journal entry", journalEntry},
            {"workspace settings", workspaceSettings},
            {"route sheet", routeSheet},
            {"route sheet's stage", routeStage},
            {"batch stops", batchStops},
            {"stop edit", stopEdit},
        };
        // Nine dialogs at two sizes make 18 rows, named for instance "stop edit at 1280x800".
        for (const QSize &size : windowSizes) {
            for (const auto &[name, opener] : dialogs)
                QTest::addRow("%s at %s", name, qPrintable(sizeName(size))) << size << opener;
        }
    }
    void dialogsShowTheirContentWhole()
    {
        QFETCH(QSize, windowSize);
        QFETCH(DialogOpener, open);
        WindowHarness window;
        QVERIFY(showFilling(window, windowSize));
        // A bare label serves as the screen below, as only the dialog is measured. It gives the
        // dialog a parent in the window, and so the screen that limits its size.
        QWidget *screen = window.pushHolding(new QLabel);

        QDialog *dialog = open(window, screen);
        // open() returns at once where exec() would wait for an answer, so the test can go on and
        // measure the dialog while it is up.
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        settle();

        // Compared with an empty string instead of tested for emptiness, so that a failure prints
        // the measured and wanted sizes.
        QCOMPARE(dialogCut(*dialog), QString());
        // Starts from the dialog, not the window, so texts of the screen below do not count.
        const QStringList cut = cutTexts(*dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }
};

namespace {

// The two laptop screens side by side, laid out before the application starts, as the
// platform reads them once.
int runTextsFit(int argc, char **argv)
{
    // Removed with its contents when this function returns, after the tests have run, so the file
    // is still there when the application starts.
    QTemporaryDir folder;
    QJsonArray screens;
    int left = 0;
    for (const QSize &size : windowSizes) {
        // 96 for both DPI values and a ratio of 1 mean no scaling, so a screen described as
        // 1024x700 offers just that many logical pixels to the window.
        screens.append(QJsonObject{{u"name"_s, sizeName(size)},
                                   {u"x"_s, left},
                                   {u"y"_s, 0},
                                   {u"width"_s, size.width()},
                                   {u"height"_s, size.height()},
                                   {u"logicalDpi"_s, 96},
                                   {u"logicalBaseDpi"_s, 96},
                                   {u"dpr"_s, 1}});
        // Puts the next screen to the right of this one: the first begins at x 0, the second at
        // 1024. With the same origin they would overlap, and a window's position would not tell
        // which screen it is on.
        left += size.width();
    }
    const QString config = folder.filePath(u"screens.json"_s);
    QFile file(config);
    // Without the file there are no screens of the right sizes, so the run ends as failed before
    // any test starts.
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // Frame margins are switched off because a window has to fill its screen exactly; a frame
    // would take up part of it.
    file.write(QJsonDocument(QJsonObject{{u"windowFrameMargins"_s, false}, {u"screens"_s, screens}})
                   .toJson());
    // Closing writes out what is still buffered, so the platform reads a complete file.
    file.close();
    // Has to be set before the application is constructed, which is when Qt loads its platform. It
    // replaces a platform already named in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QApplication application(argc, argv);
    // Fonts and paddings decide the measured widths, so the theme is applied before any widget is
    // made.
    AppTheme::apply(application);
    TestTextsFit test;
    // Records where the test's source lies, which QTEST_MAIN would otherwise do, so that Qt Test
    // can look up data files relative to it.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

} // namespace

// QTEST_MAIN would construct the application first thing, too early for the screens to be
// described, so this test brings a start function of its own.
TRABBET_TEST_ENTRY(runTextsFit)

#include "tst_texts_fit.moc"
