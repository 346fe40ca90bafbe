/*
 * Runs the map administration screen and the instructions screen against a local backend with a
 * real database, and checks each action twice: in the widgets and by SQL on the stored rows. The
 * backend is started once for the class; tables are emptied before each test, and each test signs
 * in a user and builds its own harness, which cleanup() drops. Rows a test needs at the first load
 * must be inserted before the screen is shown. Saves and reloads are asynchronous, so the checks
 * right after an action mostly wait for a row, a message or the end of loading before comparing
 * plainly.
 */
#include "core/app/planning_controller_services.h"
#include "local_backend.h"
#include "screen_harness.h"
#include "screens/chrome/snack_bar.h"
#include "screens/planning/map_admin_points_panel.h"
#include "screens/planning/map_admin_screen.h"
#include "screens/planning/map_pin_dialog.h"
#include "screens/planning/terminal_instructions_screen.h"
#include "screens/widgets/tile_map_view.h"
#include "widget_input.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Holds for latitude: 20 m north is 20 / 111194.93, about 0.00018 degrees. A step in longitude
// would also have to be divided by the cosine of the latitude.
constexpr double metersPerDegree = 111194.93;

// The plain dialog of that title the widget opened, once it shows.
QDialog *promptTitled(const QWidget *parent, const QString &title)
{
    QDialog *found = nullptr;
    // Plain QDialogs have no class of their own to search by, so the heading label tells them
    // apart. The search is repeated while events run, since the dialog may open only after a save
    // has finished; on timeout the result is null, and the caller checks it.
    const bool shown = QTest::qWaitFor([&] {
        for (QDialog *dialog : parent->findChildren<QDialog *>()) {
            const auto *heading = dialog->findChild<QLabel *>(u"dialogTitle"_s);
            if (dialog->isVisible() && heading && heading->text() == title) {
                found = dialog;
                return true;
            }
        }
        return false;
    });
    return shown ? found : nullptr;
}

void press(const QDialog *dialog, const QString &objectName)
{
    auto *button = dialog->findChild<QPushButton *>(objectName);
    QVERIFY2(button, qPrintable(objectName));
    // Triggers the button directly, without a mouse position; a disabled button does nothing.
    button->click();
}

} // namespace

// The map administration and the instructions over the local backend: a right click puts a pin
// for everyone with its alias, an edit and a removal act on one gate while its neighbour 20 m
// away stays as it was, and tips are listed, added and voted up.
class TestMapAdminBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    // Declared after the backend, so it is destroyed before it: the screens' connections go while
    // the server is still there.
    std::unique_ptr<ScreenHarness> m_harness;
    // Borrowed from the harness, which owns the screen. Set by showMap() and cleared in cleanup().
    MapAdminScreen *m_screen = nullptr;

    // Reads the database directly, past the screen and its services, so a check does not depend on
    // what the program believes it has saved.
    [[nodiscard]] QString scalar(const QString &sql) const
    {
        return m_backend->database().scalar(sql).toString();
    }
    // Text that is not a number, an empty result included, counts as 0.
    [[nodiscard]] int count(const QString &sql) const { return scalar(sql).toInt(); }

    // Signs in a new planner, shows the screen and returns once its first load is over, so that
    // callers can read the scene at once. Test rows have to be in the database before this call.
    void showMap()
    {
        m_harness = std::make_unique<ScreenHarness>(TestRoot{
            .backend = m_backend->rootUrl(),
            .anonKey = m_backend->anonKey(),
            .sessionToken = m_backend->signInNewUser(u"31611800001"_s, u"acme"_s, u"planner"_s)});
        AppRoot &root = m_harness->root();
        auto screen = std::make_unique<MapAdminScreen>(
            MapAdminOpening{.companyId = u"acme"_s, .userPhone = u"31611800001"_s},
            MapAdminScreen::Services{
                ControllerServices::mapAdmin(root),
                {ControllerServices::terminalInstructions(root), m_harness->clock()},
                root.mapTiles()});
        screen->resize(1200, 800);
        QVERIFY(m_harness->show(std::move(screen)));
        // Ownership of the screen moved into the harness on the line before, so the pointer is
        // fetched back from there. The cast relies on the harness screen being the widget just
        // handed over.
        m_screen = static_cast<MapAdminScreen *>(m_harness->screen());
        QTRY_VERIFY(!m_screen->controller().loading());
    }

    // Selects a pin as a user would, by clicking its row. Rows are matched by the gate id kept in
    // their data, since two gates may share a name. If no row matches, nothing is clicked and the
    // comparison at the end reports it.
    void choosePin(const QString &gateId)
    {
        QListWidget *list = m_screen->pointsPanel()->list();
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            if (item->data(Qt::UserRole).toString() == gateId) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(item).center());
                break;
            }
        }
        QCOMPARE(m_screen->controller().scene().selectedGateId, std::optional(gateId));
    }

    [[nodiscard]] QString snackText() const { return m_screen->findChild<SnackBar *>()->text(); }

private Q_SLOTS:
    // One backend serves all the tests. If it cannot be created or started, the reason is printed
    // and Qt Test skips the test functions.
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"map_admin"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
    }

    // The database outlives a single test, so rows left by the previous one are removed here; the
    // counts below rely on starting from empty tables.
    void init()
    {
        for (const QString &table : {u"terminals"_s, u"location_aliases"_s, u"location_profiles"_s,
                                     u"terminal_instructions"_s})
            QVERIFY(m_backend->database().exec(u"DELETE FROM "_s + table));
    }

    void cleanup()
    {
        // Cleared first, because resetting the harness destroys the screen this points to.
        m_screen = nullptr;
        m_harness.reset();
    }

    void aRightClickPutsAPinForEveryone()
    {
        showMap();
        TileMapView *map = m_screen->map();
        const QPoint spot(map->width() / 2 + 40, map->height() / 2);
        // Taken before the click, as the value the stored coordinates are compared with. The spot
        // is off the centre, so a pin wrongly placed at the map's centre would be noticed.
        const GeoPoint at = map->positionAt(spot);
        QTest::mouseClick(map, Qt::RightButton, {}, spot);

        auto *dialog = openedDialog<MapPinDialog>(m_screen);
        QVERIFY(dialog);
        typeText(dialog->nameField(), u"ELC 3"_s);
        // The role is found by its data value, so the test does not depend on the menu's wording
        // or order.
        dialog->roleMenu()->setCurrentIndex(dialog->roleMenu()->findData(u"exit"_s));
        press(dialog, u"save"_s);

        // The location id is derived from the typed name: "ELC 3" becomes "elc-3".
        QTRY_COMPARE(count(u"SELECT count(*) FROM terminals WHERE location_id = 'elc-3' AND "
                           "gate_role = 'exit' AND deleted_at IS NULL"_s),
                     1);
        const GeoPoint stored = *GeoPoint::fromText(
            scalar(u"SELECT coordinates FROM terminals WHERE location_id = 'elc-3'"_s));
        // A billionth of a degree is about 0.1 mm, so this fails if the position is rounded on its
        // way to the database.
        QVERIFY(std::abs(stored.lat - at.lat) < 1e-9 && std::abs(stored.lng - at.lng) < 1e-9);
        // The alias is a row of its own in another table and may arrive after the pin, hence a
        // second wait.
        QTRY_COMPARE(count(u"SELECT count(*) FROM location_aliases WHERE location_id = 'elc-3' "
                           "AND alias_name = 'ELC 3' AND source = 'user'"_s),
                     1);
        QCOMPARE(snackText(), u"✅ Точку збережено для всіх: ELC 3 (exit)"_s);

        QDialog *offer = promptTitled(m_screen, u"Додати інструкцію?"_s);
        QVERIFY(offer);
        // The offer follows a successful save; putting it off must leave the saved pin as it is.
        press(offer, u"later"_s);
        QTRY_COMPARE(m_screen->controller().scene().gates.size(), 1);
        QCOMPARE(m_screen->shownMarkers().size(), 0); // the fleet layer shows no pins
        // Changing the layer shows the same gate without a new load, so the next check need not
        // wait.
        m_screen->controller().setLayerMode(MapLayerMode::locations);
        QCOMPARE(m_screen->shownMarkers().size(), 1);
    }

    void anEditAndARemovalLeaveTheNeighbourAsItWas()
    {
        // 51.95 + 0.00018 gives 51.9501799. Seven decimals keep the distance exact to about a
        // centimetre; with three, both gates would land on the same point.
        const QString near = QString::number(51.95 + 20 / metersPerDegree, 'f', 7) + u", 4.05"_s;
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO terminals (gate_id, location_id, location_name, gate_role, coordinates) "
            "VALUES ('delta_entry', 'delta', 'Delta', 'entry', '51.95, 4.05'), "
            "('delta_entry_2', 'delta', 'Delta', 'entry', '%1')"_s.arg(near)));
        showMap();
        // The loader shows the two gates of one role so near as one pin: the one edited.
        QCOMPARE(m_screen->controller().scene().gates.size(), 1);
        // A copy, because the scene is replaced when the screen reloads after the edit. Which of
        // the two gates is shown is not assumed: the ids of the edited one and its neighbour are
        // worked out from it.
        const GateDefinition shown = m_screen->controller().scene().gates.first();
        const QString edited = shown.gateId;
        const QString neighbour
            = edited == u"delta_entry"_s ? u"delta_entry_2"_s : u"delta_entry"_s;
        // Remembered before the edit, to show afterwards that the neighbour has not moved.
        const QString neighbourAt
            = scalar(u"SELECT coordinates FROM terminals WHERE gate_id = '%1'"_s.arg(neighbour));

        choosePin(edited);
        m_screen->pointsPanel()->actionButton(MapAdminPointsPanel::Action::edit)->click();
        auto *dialog = openedDialog<MapPinDialog>(m_screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->nameField()->text(), shown.name);
        // Just the label changes. Name, role and position go back as the dialog filled them in,
        // which is the case where the two gates are easiest to mix up.
        typeText(dialog->labelField(), u"lane 1"_s);
        press(dialog, u"save"_s);

        QTRY_COMPARE(snackText(), u"Точку оновлено"_s);
        // The message can appear before the reload has ended, and the scene is read further down,
        // so wait for both.
        QTRY_VERIFY(!m_screen->controller().loading());
        // The edit changed that pin where it stands: nothing was deleted on the way.
        QCOMPARE(count(u"SELECT count(*) FROM terminals WHERE gate_id = '%1' AND deleted_at IS "
                       "NULL AND point_label = 'lane 1'"_s.arg(edited)),
                 1);
        // coalesce() treats a missing label and an empty one alike; either means the neighbour was
        // not touched.
        QCOMPARE(count(u"SELECT count(*) FROM terminals WHERE gate_id = '%1' AND deleted_at IS "
                       "NULL AND coalesce(point_label, '') = ''"_s.arg(neighbour)),
                 1);
        QCOMPARE(scalar(u"SELECT coordinates FROM terminals WHERE gate_id = '%1'"_s.arg(neighbour)),
                 neighbourAt);
        // Counts over all gates, so it would also catch a copy saved under a new gate id.
        QCOMPARE(count(u"SELECT count(*) FROM terminals WHERE deleted_at IS NULL AND "
                       "point_label = 'lane 1'"_s),
                 1);
        // The edit clears the selection, which is why the next step has to choose a pin again.
        QCOMPARE(m_screen->controller().scene().selectedGateId, std::nullopt);

        // Two live gates now; the one removed goes alone.
        const QString removed = m_screen->controller().scene().gates.first().gateId;
        choosePin(removed);
        m_screen->pointsPanel()->actionButton(MapAdminPointsPanel::Action::remove)->click();
        QDialog *confirm = promptTitled(m_screen, u"Прибрати точку?"_s);
        QVERIFY(confirm);
        press(confirm, u"remove"_s);
        QTRY_COMPARE(snackText(), u"Точку прибрано з бази"_s);
        QTRY_VERIFY(!m_screen->controller().loading());
        // A removed gate keeps its row and gets a deletion time, so "live" means deleted_at IS
        // NULL in these queries. One row is marked and one stays live.
        QCOMPARE(count(u"SELECT count(*) FROM terminals WHERE gate_id = '%1' AND deleted_at IS "
                       "NOT NULL"_s.arg(removed)),
                 1);
        QCOMPARE(count(u"SELECT count(*) FROM terminals WHERE deleted_at IS NULL"_s), 1);
    }

    void instructionsAreListedAddedAndVotedUp()
    {
        // Inserted before the screen opens, so the first load finds it. Its three votes fix the
        // order later: a new tip with 0 or 1 vote stays below it.
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO terminal_instructions (location_id, author_phone, text, source_lang, "
            "upvotes, phase, created_at) VALUES ('elc-3', '31611800002', 'Office at gate 2', "
            "'en', 3, 'office', '2025-03-05 10:00+00')"_s));
        m_harness = std::make_unique<ScreenHarness>(TestRoot{
            .backend = m_backend->rootUrl(),
            .anonKey = m_backend->anonKey(),
            .sessionToken = m_backend->signInNewUser(u"31611800003"_s, u"acme"_s, u"planner"_s)});
        AppRoot &root = m_harness->root();
        auto owned = std::make_unique<TerminalInstructionsScreen>(
            TerminalInstructionsPlace{.locationName = u"ELC 3"_s,
                                      .authorPhone = u"31611800003"_s,
                                      .companyId = u"acme"_s,
                                      .inside = true},
            TerminalInstructionsScreen::Services{ControllerServices::terminalInstructions(root),
                                                 m_harness->clock()});
        QVERIFY(m_harness->show(std::move(owned)));
        auto *screen = static_cast<TerminalInstructionsScreen *>(m_harness->screen());
        // Searched anew at each call, because the cards may be rebuilt after a publish or a vote.
        // Do not keep a card pointer across such a step.
        const auto cards
            = [screen] { return screen->findChildren<QFrame *>(u"instructionCard"_s); };
        QTRY_COMPARE(cards().size(), 1);
        // The stored time is 10:00 UTC, far enough from midnight for the date to be 5 March in
        // nearly all time zones.
        QCOMPARE(cards().first()->findChild<QLabel *>(u"instructionDate"_s)->text(),
                 u"05.03.2025"_s);

        screen->addButton()->click();
        auto *dialog = openedDialog<TerminalInstructionDialog>(screen);
        QVERIFY(dialog);
        press(dialog, u"publish"_s);
        QVERIFY(dialog->isVisible()); // nothing to publish yet
        typeText(dialog->textField(), u"Dock 4 behind the scale"_s);
        // Index 5 is the dock phase, as the query below confirms; a change in the menu's order
        // would break this line.
        dialog->phaseMenu()->setCurrentIndex(5);
        press(dialog, u"publish"_s);
        QTRY_COMPARE(cards().size(), 2);
        QCOMPARE(count(u"SELECT count(*) FROM terminal_instructions WHERE location_id = 'elc-3' "
                       "AND phase = 'dock' AND author_phone = '31611800003'"_s),
                 1);

        // The newer tip has no votes: it is listed second; a vote moves its count.
        auto *vote = cards().at(1)->findChild<QPushButton *>(u"instructionUpvote"_s);
        QCOMPARE(vote->text(), u"👍 0"_s);
        vote->click();
        // The new tip is the one dock row, so the maximum is its own count. The database is
        // checked first, then the label.
        QTRY_COMPARE(count(u"SELECT max(upvotes) FROM terminal_instructions WHERE phase = "
                           "'dock'"_s),
                     1);
        // The button is looked up again instead of reusing vote, which may belong to a card
        // already replaced. With 1 vote against 3 the tip is still second.
        QTRY_COMPARE(cards().at(1)->findChild<QPushButton *>(u"instructionUpvote"_s)->text(),
                     u"👍 1"_s);
    }
};

QTEST_MAIN(TestMapAdminBackend)
#include "tst_map_admin_backend.moc"
