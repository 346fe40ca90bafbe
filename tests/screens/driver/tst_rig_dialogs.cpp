/*
 * Works the driver's truck, chassis and container dialogs as a user would and checks what they
 * show and return. Most tests build a RigScreen, script what the recogniser will read, show the
 * window, start an ask task without waiting for it, find the opened dialog, type, click or scan in
 * it, and only then wait for the task's answer. Scripted readings, a clock the test moves itself
 * and a backend that records what it is sent keep the outcome repeatable. One test instead reads a
 * drawn photo with Tesseract and opens its dialog directly.
 */
#include "cargo_scan_kit.h"
#include "core/l10n/translation.h"
#include "core/recognition/tesseract_text_recognizer.h"
#include "core/vehicles/vehicle_registry_service.h"
#include "screen_harness.h"
#include "screens/cargo/cargo_scan_button.h"
#include "screens/cargo/ocr_field_scan_button.h"
#include "screens/driver_widgets/container_pickup_dialog.h"
#include "screens/driver_widgets/couple_chassis_dialog.h"
#include "screens/driver_widgets/driver_rig_dialogs.h"
#include "screens/driver_widgets/take_truck_dialog.h"
#include "screens/places/db_suggest_list.h"
#include "services/backend/data_sender.h"
#include "shown_texts.h"
#include "widget_input.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString company = u"brenmoor"_s;
const QString rigDriverPhone = u"31633333333"_s;
// Both the number the scripted recogniser reads off a container and the one the tests expect back,
// so the two can't drift apart.
const QString door = u"MSKU1234565"_s;

// A backend that knows no vehicle and keeps the pairs it is sent.
class RecordingFleet final : public NeutralDataSender
{
public:
    // Pairs in the order they arrive. Tests compare its size to tell whether confirming a dialog
    // recorded anything.
    QList<VehiclePair> saved;

    // Finishes without suspending and reports success, so a save never leaves a test waiting on
    // the backend.
    QCoro::Task<bool> saveVehiclePair(VehiclePair pair) override
    {
        saved.append(pair);
        co_return true;
    }
};

// The driver screen's rig dialogs over a window, with what their buttons scan with and a
// registry over the harness's store and a backend that knows no vehicle.
struct RigScreen : CargoScanKit
{
    // Must stay above the registry: members are built in declaration order, and the registry's
    // initialiser uses the harness's preferences and clock as well as the fleet.
    ScreenHarness harness;
    RecordingFleet fleet;
    VehicleRegistryService registry{harness.root().preferences(), fleet, harness.clock()};
    // Null until show() has run, so each test shows the screen before it asks for a dialog.
    DriverRigDialogs *dialogs = nullptr;

    // Returns whether the harness managed to show the window. Callers wrap it in QVERIFY, since
    // nothing after it makes sense without a window.
    [[nodiscard]] bool show()
    {
        auto window = std::make_unique<QWidget>();
        window->resize(600, 800);
        // Has to come before the move below: once the window is handed to the harness, the local
        // pointer is empty and get() would give null.
        dialogs = new DriverRigDialogs(window.get(), {ocr, picker, harness.clock()});
        return harness.show(std::move(window));
    }
    // The defaults give a dialog with a company but no numbers filled in. The result points at
    // this object's registry, so the RigScreen must outlive any dialog opened with it.
    [[nodiscard]] VehicleDialogArguments arguments(const QString &companyId = company,
                                                   const QString &plate = {},
                                                   const QString &internal = {})
    {
        return {.companyId = companyId,
                .updatedBy = rigDriverPhone,
                .internal = internal,
                .plate = plate,
                .registry = &registry};
    }
    void remember(const QString &plate, const QString &internal, VehicleType type)
    {
        // Seeds the registry by its own saving path, and waits so that the pair is in place before
        // a dialog looks it up. That path may reach the fleet too, so the record is cleared
        // afterwards and tests count only what the dialogs send.
        QCoro::waitFor(registry.persistIfComplete(company, internal, plate, type, rigDriverPhone));
        fleet.saved.clear();
    }
    // The photo of a container on its chassis, as the scripted recogniser reads it: the door
    // first, then the plate.
    void handOutTheRigPhoto()
    {
        // Both answers are given for the same name, so only their order tells the door's reading
        // from the plate's.
        recognizer.answer(u"photo"_s, {door, u"TARE 2200 KG"_s});
        recognizer.answer(u"photo"_s, {u"AB-123-C"_s});
        handOutThePhoto();
    }
};

QLabel *statusLine(const QWidget *dialog)
{
    // Gives null when the dialog has no label named "status". Callers use the result unchecked, so
    // pass only dialogs that have one.
    return dialog->findChild<QLabel *>(u"status"_s);
}

void click(const QWidget *dialog, const QString &name)
{
    auto *button = dialog->findChild<QPushButton *>(name);
    // On failure QVERIFY2 returns from this helper only: the test is marked as failed, but its
    // next lines still run.
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Reads the photo the picker hands out with the scan button of that name.
void scanWith(const QWidget *dialog, const QString &name)
{
    auto *button = dialog->findChild<OcrFieldScanButton *>(name);
    QVERIFY2(button, qPrintable(name));
    // Starts the pick with the camera as source instead of clicking through to it. The reading may
    // finish after this returns, so callers poll for the filled field with QTRY macros.
    button->scanButton()->pickFrom(ImageSource::camera);
}

} // namespace

// The take-truck, couple-chassis and container pickup dialogs as the driver works them, opened
// through the driver screen's rig dialogs: what they show, what their photos fill in and what
// they answer.
class TestRigDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In English the rig dialogs show no Ukrainian word: titles, fields and their hints, the
    // status line of a number the registry does not know, and the buttons.
    void theDialogsReadInEnglish()
    {
        RigScreen screen;
        Translation &translation = screen.harness.root().translation();
        // The language is set and its pack loaded before the window and dialogs are built, so that
        // their texts are made in English from the start.
        QVERIFY(translation.locale().setLocale(u"en"_s));
        translation.packs().ensureLoaded(u"en"_s);
        QVERIFY(screen.show());
        QWidget *const window = screen.harness.screen();
        // The Ukrainian texts of an opened dialog, which is then cancelled.
        const auto ukrainianIn = [&screen](QDialog *dialog) {
            // A missing dialog is reported as an entry in the list, which makes the caller's
            // isEmpty() check fail with a readable message. QVERIFY would not fit here, because it
            // returns no value and this lambda must return a list.
            if (!dialog)
                return QStringList{u"(no dialog)"_s};
            QStringList ukrainian;
            // A dialog without a plate field skips this step, and only its texts are collected.
            if (auto *plate = dialog->findChild<QLineEdit *>(u"plateField"_s)) {
                QTest::keyClicks(plate, u"ZZ-999-Q"_s);
                // The lookup follows the harness's clock, so a second is added by hand. The wait
                // below then lets the event loop run until the status line appears.
                screen.harness.clock().advance(1s);
                if (!QTest::qWaitFor([dialog] { return statusLine(dialog)->isVisible(); }))
                    ukrainian << u"(no status line)"_s;
            }
            ukrainian << cyrillicTexts(shownTexts(dialog));
            // Rejecting ends the pending ask task with no answer, which the caller checks next.
            // Without it, waiting for that task would hang.
            dialog->reject();
            return ukrainian;
        };

        // The task is kept, not awaited: the dialog gets its input from this same function, so
        // waiting here would block before anyone could answer it.
        auto truck = screen.dialogs->askTakeTruck(screen.arguments());
        const QStringList inTruckDialog = ukrainianIn(openedDialog<TakeTruckDialog>(window));
        QVERIFY2(inTruckDialog.isEmpty(), qPrintable(inTruckDialog.join(u" | "_s)));
        QCOMPARE(QCoro::waitFor(truck), std::nullopt);
        auto chassis = screen.dialogs->askCoupleChassis(screen.arguments());
        const QStringList inChassisDialog = ukrainianIn(openedDialog<CoupleChassisDialog>(window));
        QVERIFY2(inChassisDialog.isEmpty(), qPrintable(inChassisDialog.join(u" | "_s)));
        QCOMPARE(QCoro::waitFor(chassis), std::nullopt);
        // Both modes are opened, so a text that appears in just one of them is still checked.
        for (const bool isDrop : {false, true}) {
            auto container = screen.dialogs->askContainerPickup(
                {.container = door, .seal = u"SL-1"_s, .isDrop = isDrop});
            const QStringList inContainerDialog
                = ukrainianIn(openedDialog<ContainerPickupDialog>(window));
            QVERIFY2(inContainerDialog.isEmpty(), qPrintable(inContainerDialog.join(u" | "_s)));
            QCOMPARE(QCoro::waitFor(container), std::nullopt);
        }
    }

    void theTruckDialogCompletesAndAnswersTheNumbers_data()
    {
        QTest::addColumn<QString>("companyId");
        // The number of pairs the fleet should hold after the dialog is confirmed.
        QTest::addColumn<int>("saved");
        QTest::newRow("with a company") << company << 1;
        QTest::newRow("without a company: nothing is recorded") << QString() << 0;
    }
    void theTruckDialogCompletesAndAnswersTheNumbers()
    {
        QFETCH(QString, companyId);
        QFETCH(int, saved);
        RigScreen screen;
        // Remembered under the company in both rows, yet both expect board number 77 below: the
        // truck is found by its plate even when the dialog is given no company.
        screen.remember(u"AB-12-CD"_s, u"77"_s, VehicleType::truck);
        QVERIFY(screen.show());
        auto asking = screen.dialogs->askTakeTruck(screen.arguments(companyId, u"AB-12-CD"_s));
        auto *dialog = openedDialog<TakeTruckDialog>(screen.harness.screen());
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit *>(u"boardField"_s)->text(), u"77"_s);
        QCOMPARE(statusLine(dialog)->text(), u"✓ З бази: AB-12-CD· борт 77"_s);
        QVERIFY(shownButton(dialog, u"Підтвердити"_s));

        auto *plate = dialog->findChild<QLineEdit *>(u"plateField"_s);
        // Empties the field by keyboard, as a driver would. Confirming with no plate must then
        // leave the dialog open and without an answer.
        plate->selectAll();
        QTest::keyClick(plate, Qt::Key_Backspace);
        QCOMPARE(plate->text(), QString());
        click(dialog, u"confirm"_s);
        QCOMPARE(dialog->answer(), std::nullopt);
        QVERIFY(dialog->isVisible());

        plate->setFocus();
        QTest::keyClicks(plate, u"ab"_s);
        // Moves the clock past the delay before suggestions are looked up. "ab" in lower case then
        // matches the remembered AB-12-CD.
        screen.harness.clock().advance(220ms);
        auto *suggestions = dialog->findChild<DbSuggestList *>();
        QCOMPARE(suggestions->names(), QStringList{u"AB-12-CD · 77"_s});
        // The field now holds "abx", which is no longer the start of the remembered plate. The
        // answer gives it in capitals, as ABX.
        QTest::keyClicks(plate, u"x"_s);
        // The board number came with the rig's plate: another truck's plate does not keep it.
        QCOMPARE(dialog->findChild<QLineEdit *>(u"boardField"_s)->text(), QString());
        click(dialog, u"confirm"_s);
        const std::optional<TakeTruckResult> result = QCoro::waitFor(asking);
        QCOMPARE(result, std::optional(TakeTruckResult{.plate = u"ABX"_s, .internal = QString()}));
        // With a company one pair is sent even though the board number is empty; without one,
        // nothing is sent.
        QCOMPARE(screen.fleet.saved.size(), saved);
    }

    void cancellingAnswersNothing()
    {
        RigScreen screen;
        QVERIFY(screen.show());
        auto asking = screen.dialogs->askCoupleChassis(screen.arguments());
        auto *dialog = openedDialog<CoupleChassisDialog>(screen.harness.screen());
        QVERIFY(dialog);
        // No plate was passed in, so there is no lookup result to report yet.
        QCOMPARE(statusLine(dialog)->isVisible(), false);
        QTest::keyClicks(dialog->findChild<QLineEdit *>(u"plateField"_s), u"AB-123-C"_s);
        // The button named "text" is the one that cancels here. The typed plate is dropped: the
        // task ends with nullopt and nothing reaches the fleet.
        click(dialog, u"text"_s);
        QCOMPARE(QCoro::waitFor(asking), std::nullopt);
        QVERIFY(screen.fleet.saved.isEmpty());
    }

    void theChassisDialogKeepsTheContainerOfItsPhoto_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("kept") << true;
        QTest::newRow("unticked") << false;
    }
    void theChassisDialogKeepsTheContainerOfItsPhoto()
    {
        QFETCH(bool, keep);
        RigScreen screen;
        QVERIFY(screen.show());
        // Scripted before the scan starts, so that the picker has a photo to give and the
        // recogniser has its two answers ready.
        screen.handOutTheRigPhoto();
        auto asking = screen.dialogs->askCoupleChassis(screen.arguments());
        auto *dialog = openedDialog<CoupleChassisDialog>(screen.harness.screen());
        QVERIFY(dialog);
        auto *keepBox = dialog->findChild<QCheckBox *>(u"keepContainer"_s);
        // Hidden until a photo yields a container, as there is nothing to keep before that.
        QVERIFY(!keepBox->isVisible());

        scanWith(dialog, u"plateScan"_s);
        QTRY_COMPARE(dialog->findChild<QLineEdit *>(u"plateField"_s)->text(), u"AB-123-C"_s);
        QVERIFY(keepBox->isVisible());
        QVERIFY(keepBox->isChecked());
        QCOMPARE(keepBox->text(), u"Контейнер з фото: MSKU1234565 — зберегти разом"_s);
        QCOMPARE(statusLine(dialog)->text(),
                 u"Немає в базі — введіть обидва номери, збережемо в Supabase"_s);
        // The box appears ticked, so a single click unticks it, and the "kept" row leaves it
        // alone.
        if (!keep)
            QTest::mouseClick(keepBox, Qt::LeftButton);
        click(dialog, u"confirm"_s);

        const std::optional<CoupleChassisResult> result = QCoro::waitFor(asking);
        QVERIFY(result);
        QCOMPARE(result->plate, u"AB-123-C"_s);
        QCOMPARE(result->ocrPhotoPath, screen.photo);
        if (keep) {
            QCOMPARE(result->container, door);
            QCOMPARE(result->tareKg, u"2200"_s);
        } else {
            // Comparing the whole result shows that unticking drops the tare of 2200 along with
            // the container, while the plate and the photo's path stay.
            QCOMPARE(*result,
                     (CoupleChassisResult{.plate = u"AB-123-C"_s, .ocrPhotoPath = screen.photo}));
        }
        // The chassis is recorded once whether or not the container is kept.
        QCOMPARE(screen.fleet.saved.size(), 1);
    }

    void theCoupleChassisPhotoIsReadForReal()
    {
        // Read to the end however loaded the machine: the deadline is far off.
        TesseractTextRecognizer tesseract({.readingDeadline = std::chrono::minutes(5)});
        if (!tesseract.isAvailable())
            QSKIP("no Tesseract language data (scripts/deps installs it)");
        RigScreen screen;
        // Reads with Tesseract in place of the kit's scripted recogniser. The rig dialogs are
        // bound to the kit's reader in show(), which is why this test constructs the chassis
        // dialog itself.
        CargoOcrService ocr(tesseract, screen.folder.path());
        const QString path = screen.folder.filePath(u"rig.jpg"_s);
        // Returns the numbers drawn into the picture, which serve as the expected values below, or
        // nothing if the photo could not be made.
        const std::optional<CargoPhoto> photo
            = screen.handOutDrawnPhoto(CargoPhotoKind::containerOnChassis, path);
        QVERIFY(photo);
        QVERIFY(screen.show());
        auto *dialog = new CoupleChassisDialog(
            {.companyId = company, .updatedBy = rigDriverPhone},
            {ocr, screen.picker, screen.registry, screen.harness.clock()}, screen.harness.screen());
        dialog->open();

        scanWith(dialog, u"plateScan"_s);
        // The box showing up is the sign that the container has been read. Real recognition can
        // take far longer than the default five seconds of QTRY, hence the 60000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->findChild<QCheckBox *>(u"keepContainer"_s)->isVisible(),
                                 60000);
        QTRY_COMPARE(dialog->findChild<QLineEdit *>(u"plateField"_s)->text(), photo->plate);
        click(dialog, u"confirm"_s);
        // There is no ask task to wait for here, so the dialog's own answer is polled.
        QTRY_VERIFY(dialog->answer());
        const CoupleChassisResult result = *dialog->answer();
        // The field shows the plate as drawn, but the answer is in capitals, so the expected value
        // is raised to match.
        QCOMPARE(result.plate, photo->plate.toUpper());
        QCOMPARE(result.container, photo->container);
        QCOMPARE(result.tareKg, photo->tareKg);
        QCOMPARE(result.maxGrossKg, photo->maxGrossKg);
        QCOMPARE(result.payloadKg, photo->payloadKg);
        QCOMPARE(result.ocrPhotoPath, path);
    }

    void anExteriorScanInALaterRowKeepsTheFirstRowsNumber_data()
    {
        QTest::addColumn<QString>("typedFirst");
        // The expected answer: the numbers of all rows in order, joined by a comma and a space.
        // With the first row empty, the scan fills both rows, so the same number appears twice.
        QTest::addColumn<QString>("containers");
        QTest::newRow("first row typed") << u"TGHU7654321"_s << u"TGHU7654321, MSKU1234565"_s;
        QTest::newRow("first row empty") << QString() << u"MSKU1234565, MSKU1234565"_s;
    }
    void anExteriorScanInALaterRowKeepsTheFirstRowsNumber()
    {
        QFETCH(QString, typedFirst);
        QFETCH(QString, containers);
        RigScreen screen;
        QVERIFY(screen.show());
        // One reading carries the number, the type and the tare, and no plate, which is why the
        // chassis plate is expected to be empty at the end.
        screen.recognizer.answer(u"photo"_s, {door, u"22G1"_s, u"TARE 2200 KG"_s});
        screen.handOutThePhoto();
        auto asking = screen.dialogs->askContainerPickup({});
        auto *dialog = openedDialog<ContainerPickupDialog>(screen.harness.screen());
        QVERIFY(dialog);
        // An empty typedFirst sends no keys, which leaves the first row blank for the second data
        // row.
        QTest::keyClicks(dialog->findChild<QLineEdit *>(u"container_0"_s), typedFirst);
        click(dialog, u"addContainer"_s);
        // This field exists only after the click above. Object names count rows from 0 while the
        // placeholder counts from 1, so container_1 reads "Контейнер 2".
        auto *second = dialog->findChild<QLineEdit *>(u"container_1"_s);
        QVERIFY(second);
        QCOMPARE(second->placeholderText(), u"Контейнер 2"_s);

        scanWith(dialog, u"container_1_scan"_s);
        QTRY_COMPARE(second->text(), door);
        // The scan was made in the second row, yet it also fills the first row when that is empty.
        // A number already typed there is left as it was.
        QCOMPARE(dialog->findChild<QLineEdit *>(u"container_0"_s)->text(),
                 typedFirst.isEmpty() ? door : typedFirst);
        QCOMPARE(statusLine(dialog)->text(), u"OCR: MSKU1234565 · тип 22G1 · тара 2200 кг"_s);
        click(dialog, u"confirm"_s);
        const std::optional<ContainerPickupResult> result = QCoro::waitFor(asking);
        QVERIFY(result);
        QCOMPARE(result->containers, containers);
        QCOMPARE(result->containerType, u"22G1"_s);
        QCOMPARE(result->tareKg, u"2200"_s);
        QCOMPARE(result->exteriorPhotoPath, screen.photo);
        QCOMPARE(result->chassisPlate, QString());
    }

    void theDropDialogAsksForAContainerBeforeItAnswers()
    {
        RigScreen screen;
        QVERIFY(screen.show());
        // Opened with a seal but no container, so the first confirm has something filled in and
        // still must not close the dialog.
        auto asking = screen.dialogs->askContainerPickup({.seal = u"S1"_s, .isDrop = true});
        auto *dialog = openedDialog<ContainerPickupDialog>(screen.harness.screen());
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"📤 Віддав контейнер"_s);
        QCOMPARE(dialog->findChild<QLineEdit *>(u"seal_0"_s)->text(), u"S1"_s);
        QVERIFY(shownButton(dialog, u"Підтвердити віддачу + звіт"_s));
        click(dialog, u"confirm"_s);
        QVERIFY(dialog->isVisible());

        auto *damage = dialog->findChild<QCheckBox *>(u"hasDamage"_s);
        QVERIFY(!dialog->findChild<QWidget *>(u"damageText"_s)->isVisible());
        // The box may lie below the scrolled part of the form.
        damage->click();
        QVERIFY(dialog->findChild<QWidget *>(u"damageText"_s)->isVisible());
        QTest::keyClicks(dialog->findChild<QWidget *>(u"damageText"_s), u"dent"_s);
        // Typed in lower case on purpose: the answer is expected as ABCU1234565.
        QTest::keyClicks(dialog->findChild<QLineEdit *>(u"container_0"_s), u"abcu1234565"_s);
        click(dialog, u"confirm"_s);
        const std::optional<ContainerPickupResult> result = QCoro::waitFor(asking);
        // Comparing the whole result also proves that the fields not named here, such as the type,
        // tare and photo path, keep their defaults.
        QCOMPARE(result,
                 std::optional(ContainerPickupResult{.containers = u"ABCU1234565"_s,
                                                     .seals = u"S1"_s,
                                                     .damageText = u"dent"_s,
                                                     .hasDamage = true}));
    }
};

// Supplies main() with an application object and runs the slots. The .moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestRigDialogs)
#include "tst_rig_dialogs.moc"
