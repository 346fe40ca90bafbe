/*
 * Drives the driver screen's questions and its company-switch notice through real widgets and
 * checks both the wording shown and the answer that comes back. The question tests share one
 * pattern: build the prompts on a bare widget, start an ask method, find the dialog it opened,
 * press something in it, and only then wait on the returned task for the answer. The last test
 * runs the whole screen in a window harness instead, with a scripted backend and a virtual clock,
 * so that advancing the clock is what makes the screen notice the move. The fixture's services
 * live as members and are shared by the question tests.
 */
#include "claims_token.h"
#include "core/app/app_root.h"
#include "core/cmr/cmr_capture_request.h"
#include "core/driver/driver_state_storage.h"
#include "core/place_services/location_alias_cloud_sync.h"
#include "core/places/gate_loader.h"
#include "core/places/location_alias_registry.h"
#include "core/places/terminal_suggestions_service.h"
#include "core/platform/notices.h"
#include "memory_preference_store.h"
#include "screens/app/screen_factory.h"
#include "screens/driver/driver_screen.h"
#include "screens/driver_widgets/driver_dialog_prompts.h"
#include "screens/driver_widgets/far_from_entry_pin_dialog.h"
#include "screens/driver_widgets/manual_gate_dialog.h"
#include "screens/driver_widgets/place_gate_point_dialog.h"
#include "scripted_data_sender.h"
#include "virtual_clock.h"
#include "widget_input.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One value serves as the key of the saved driver state, as the session's phone and as the
// driverId of the scripted live row, so that all three speak of the same driver.
const QString fleetDriverPhone = u"31611500001"_s;

// Gives null when the window cannot be shown, so callers verify the result before using it. The
// store must be the one the window's own setup uses, otherwise the screen would not find the shift
// saved here.
DriverScreen *showDriverInShift(WindowHarness &window, PreferenceStore &store)
{
    // Saved before the screen is built, so the shift is already open when the screen first reads
    // its state. The start time comes from the window's virtual clock, which keeps it in step with
    // later advances.
    DriverStateStorage::save(store, fleetDriverPhone,
                             {.shiftActive = true, .shiftStartedAt = window.clock().now()});
    if (!window.show())
        return nullptr;
    // The session starts in acme and has rotterlog only as a linked group, which leaves room for
    // the switch that the test scripts.
    const AuthSession session(fleetDriverPhone, u"acme"_s, u"Dan"_s, {u"driver"_s},
                              {.linkedGroups = {u"rotterlog"_s}, .activeRole = u"driver"_s});
    return window.push<DriverScreen>(window.screens().driver(session));
}

} // namespace

// The driver screen's own dialogs: the question whether a jam is still there, and the notice
// that the owner moved the driver to another company, which only its button closes and after
// which the shift goes on there.
class TestDriverFleetDialogs : public QObject
{
    Q_OBJECT

    MemoryPreferenceStore m_preferences;
    GateLoader m_places;
    VirtualClock m_clock;
    ScriptedDataSender m_backend;
    // Members are initialised in the order they are declared. The registry takes the preferences
    // and the sync takes the backend, the registry and the clock, so those must stay declared
    // above their users.
    LocationAliasRegistry m_aliases{m_preferences};
    LocationAliasCloudSync m_aliasSync{m_backend, m_aliases, m_clock};
    Notices m_notices;

    // Bundles the fixture's members with a suggestions service that belongs to the calling test.
    // Each test declares that service before its prompts, so it is destroyed after them.
    [[nodiscard]] DriverDialogPrompts::Services
    promptServices(const TerminalSuggestionsService &suggestions)
    {
        return {.places = {suggestions, m_places},
                .preferences = m_preferences,
                .clock = m_clock,
                .aliasSync = m_aliasSync,
                .notices = m_notices};
    }

private Q_SLOTS:
    void theJamQuestionIsAnsweredByItsButtons_data()
    {
        QTest::addColumn<QString>("button"); // empty: Escape
        // Three outcomes need an optional: true keeps the warning, false lifts it, and an empty
        // value means the driver gave no answer. A dismissal must not be taken for "gone", which
        // would lift the warning for everybody.
        QTest::addColumn<std::optional<bool>>("answer");

        QTest::newRow("still there") << u"confirm"_s << std::optional<bool>(true);
        QTest::newRow("gone") << u"text"_s << std::optional<bool>(false);
        QTest::newRow("dismissed") << QString() << std::optional<bool>();
    }

    void theJamQuestionIsAnsweredByItsButtons()
    {
        QFETCH(QString, button);
        QFETCH(std::optional<bool>, answer);

        QWidget screen;
        screen.show();
        const TerminalSuggestionsService suggestions(m_preferences);
        DriverDialogPrompts prompts(&screen, promptServices(suggestions));
        // The task starts running at the call itself and stops once it waits for the dialog. That
        // is why the dialog can be looked up on the next line without running the event loop.
        auto asking = prompts.askTrafficJamStillThere(
            {.alertId = u"jam-7"_s, .locationName = u"Euromax"_s});
        auto *question = screen.findChild<QDialog *>(u"trafficJamQuestion"_s);
        QVERIFY(question);
        QCOMPARE(question->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"🚦 Затор ще є?"_s);
        QCOMPARE(question->findChild<QLabel *>(u"dialogText"_s)->text(),
                 u"На «Euromax» затор відмічали 30+ хв тому.\n"
                 u"Ще стоїть, чи зняти попередження для всіх?"_s);
        QCOMPARE(question->findChild<QPushButton *>(u"text"_s)->text(), u"Вже можна — зняти"_s);
        QCOMPARE(question->findChild<QPushButton *>(u"confirm"_s)->text(), u"Ще затор (+30 хв)"_s);
        if (button.isEmpty())
            QTest::keyClick(question, Qt::Key_Escape);
        else
            question->findChild<QPushButton *>(button)->click();
        // Waiting runs the event loop until the task ends, so the press has to come first. With
        // the wait placed before it, nothing would ever close the dialog.
        QCOMPARE(QCoro::waitFor(asking), answer);
    }

    // The question of a manual entry far from the entry point, as the screen asks it: its
    // place and distance shown, the pressed answer given back.
    void theFarFromEntryQuestionIsAnsweredByItsButtons()
    {
        QWidget screen;
        screen.show();
        const TerminalSuggestionsService suggestions(m_preferences);
        DriverDialogPrompts prompts(&screen, promptServices(suggestions));
        auto asking = prompts.askFarFromEntryPin(
            {.locationName = u"Delta Terminal"_s, .probablyInside = true, .metres = 3012});
        auto *dialog = openedDialog<FarFromEntryPinDialog>(&screen);
        QVERIFY(dialog);
        const QList<QLabel *> notes = dialog->findChildren<QLabel *>(u"choiceNote"_s);
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.at(0)->text(), u"Delta Terminal"_s);
        // Only the start of the note is compared: 3012 metres appear in full, not shortened to
        // kilometres, while the words after the distance stay free to change.
        QVERIFY(notes.at(1)->text().startsWith(u"GPS ~3012 м"_s));
        // With probablyInside set, the parking answer stands first in the list, so button 0 gives
        // markParking.
        QTest::mouseClick(dialog->choiceButtons().at(0), Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(asking), std::optional(FarFromEntryPinChoice::markParking));
    }

    // The place of a manual entry, as the screen asks it: the name suggested and the address
    // of the position offered, the name tapped given back.
    void theManualEntryPlaceIsAskedInThePlacePicker()
    {
        QWidget screen;
        screen.show();
        const TerminalSuggestionsService suggestions(m_preferences);
        DriverDialogPrompts prompts(&screen, promptServices(suggestions));
        // The route hint and the recent name are both Euromax; the button pressed below is the one
        // whose label says that the name comes from the route.
        auto asking = prompts.askManualGatePlace({.mode = ManualGateDialogModel::Mode::in,
                                                  .recentNames = {u"Euromax"_s},
                                                  .gpsAddress = u"Moezelweg 101, Rotterdam"_s,
                                                  .routeHint = u"Euromax"_s});
        auto *dialog = openedDialog<ManualGateDialog>(&screen);
        QVERIFY(dialog);
        QAbstractButton *suggested = shownButton(dialog, u"✅ Це «Euromax» (з маршруту)"_s);
        QVERIFY(suggested);
        QTest::mouseClick(suggested, Qt::LeftButton);
        const std::optional<LocationPickResult> picked = QCoro::waitFor(asking);
        QVERIFY(picked);
        QCOMPARE(picked->name, u"Euromax"_s);
    }

    // The question what a gate point is, as the place refinement asks it after an entry.
    void theGatePointQuestionGivesTheDriversAnswer()
    {
        QWidget screen;
        screen.show();
        const TerminalSuggestionsService suggestions(m_preferences);
        DriverDialogPrompts prompts(&screen, promptServices(suggestions));
        auto asking = prompts.askGatePoint({.locationName = u"Waalhaven Depot Noord"_s,
                                            .trigger = RefinementTrigger::firstVisit,
                                            .lat = 51.8851,
                                            .lng = 4.2867,
                                            .currentRole = u"entry"_s});
        auto *dialog = openedDialog<PlaceGatePointDialog>(&screen);
        QVERIFY(dialog);
        QAbstractButton *nothingHere = shownButton(dialog, u"🚫 Тут нічого немає (хибна точка)"_s);
        QVERIFY(nothingHere);
        QTest::mouseClick(nothingHere, Qt::LeftButton);
        const std::optional<PlaceGatePointResult> answer = QCoro::waitFor(asking);
        QVERIFY(answer);
        // The question was asked with the role "entry", so "nothing_here" can only come from the
        // button pressed, not from the input handed back.
        QCOMPARE(answer->roleCode, u"nothing_here"_s);
    }

    // A question that comes while the driver works in a dialog (the gate point after an
    // automatic entry while the chassis is being coupled) waits until that dialog is closed;
    // the taps meant for the dialog cannot land on it. The next dialog open holds it again.
    void aQuestionWaitsUntilTheOpenDialogsAreClosed()
    {
        QWidget screen;
        screen.show();
        const TerminalSuggestionsService suggestions(m_preferences);
        DriverDialogPrompts prompts(&screen, promptServices(suggestions));
        auto *working = new QDialog(&screen);
        working->open();
        // Created now but opened later, so that at first only one dialog stands in the question's
        // way.
        auto *next = new QDialog(&screen);

        auto asking = prompts.askGatePoint({.locationName = u"Waalhaven Depot Noord"_s,
                                            .trigger = RefinementTrigger::firstVisit,
                                            .lat = 51.8851,
                                            .lng = 4.2867,
                                            .currentRole = u"entry"_s});
        // Gives a question that wrongly did not wait the chance to appear, so the check below
        // means something.
        QCoreApplication::processEvents();
        QVERIFY(!screen.findChild<PlaceGatePointDialog *>());

        // The second dialog opens before the first one closes. There is no moment without an open
        // dialog, so the end of the first must not let the question through.
        next->open();
        working->accept();
        QCoreApplication::processEvents();
        QVERIFY(!screen.findChild<PlaceGatePointDialog *>());

        next->reject();
        // The question appears some event loop passes after the last dialog has closed, hence the
        // retrying check.
        QTRY_VERIFY(openedDialog<PlaceGatePointDialog>(&screen));
        QTest::keyClick(openedDialog<PlaceGatePointDialog>(&screen), Qt::Key_Escape);
        QCOMPARE(QCoro::waitFor(asking), std::nullopt);
    }

    void theOwnersSwitchIsShownThenTheShiftGoesOnInTheNewCompany()
    {
        auto sender = std::make_shared<ScriptedDataSender>();
        LiveDriverStatus moved;
        moved.driverId = fleetDriverPhone;
        // Written with a capital on purpose: the checks below expect "rotterlog", so the id from
        // the live row has to be brought to lower case on its way to the session.
        moved.companyId = u"Rotterlog"_s;
        sender->setLiveStatuses({moved});
        TestRoot setup;
        setup.dataSender = sender;
        // The token names both companies, the one the shift starts in and the one it moves to.
        setup.sessionToken = tokenFor({u"acme"_s, u"rotterlog"_s});
        WindowHarness window(setup);
        DriverScreen *driver = showDriverInShift(window, *setup.preferences);
        QVERIFY(driver);

        // Ten seconds bring the screen to its next look at the live rows; the pass of the event
        // loop then lets the reply be handled and the notice open.
        window.clock().advance(10s);
        QApplication::processEvents();
        auto *notice = driver->findChild<QDialog *>(u"logisticsSwitchNotice"_s);
        QVERIFY(notice);
        QCOMPARE(notice->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"Логістику змінено"_s);
        QVERIFY(notice->findChild<QLabel *>(u"dialogText"_s)
                    ->text()
                    .startsWith(u"Власник перемкнув логістику:\nACME → ROTTERLOG\n\n"_s));
        QTest::keyClick(notice, Qt::Key_Escape);
        // A further interval passes with the notice still open. It must neither close nor gain a
        // twin, and the active company stays acme until the button is pressed.
        window.clock().advance(10s);
        QVERIFY(notice->isVisible());
        QCOMPARE(driver->findChildren<QDialog *>(u"logisticsSwitchNotice"_s).size(), 1);
        QCOMPARE(driver->controller().activeCompanyId(), u"acme"_s);

        auto *understood = notice->findChild<QPushButton *>(u"confirm"_s);
        QCOMPARE(understood->text(), u"Зрозуміло"_s);
        understood->click();
        // The dialog's end reaches the waiting poll through a queued call, and the poll goes on
        // from the event loop's next pass.
        QApplication::processEvents();
        QApplication::processEvents();
        QCOMPARE(driver->controller().activeCompanyId(), u"rotterlog"_s);
        QCOMPARE(driver->controller().session().companyId(), u"rotterlog"_s);
        // The shift keeps the company it began in and appends the new one, in the order they were
        // worked for.
        QCOMPARE(driver->controller().shiftCompanyIds(), (QStringList{u"acme"_s, u"rotterlog"_s}));
        // The driver's live row, as a CMR note of the rig takes it, is written for the new
        // company from now on.
        const std::optional<LiveDriverStatus> shell
            = driver->controller().cmrCaptureRequest().liveStatus;
        QVERIFY(shell);
        QCOMPARE(shell->companyId, u"rotterlog"_s);
    }
};

// Creates the application object that widgets need and runs the test slots. The class with
// Q_OBJECT is declared in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestDriverFleetDialogs)
#include "tst_driver_fleet_dialogs.moc"
