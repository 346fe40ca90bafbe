/*
 * Drives the cargo scan and photo buttons in a real window, with a scripted picker and recogniser
 * in place of a camera and an engine. A typical test scripts a photo and its text, shows the
 * button, attaches signal spies and starts a pick, either by tapping through the source sheet or
 * by calling pickFrom. Picking and reading run asynchronously, so the spies must be in place
 * before the pick, and the results are compared only after the event loop has delivered them. The
 * last test swaps the scripted recogniser for Tesseract and reads a drawn photo.
 */
#include "cargo_photo_set.h"
#include "cargo_scan_kit.h"
#include "core/recognition/cargo_ocr_service.h"
#include "core/recognition/tesseract_text_recognizer.h"
#include "screen_harness.h"
#include "screens/cargo/cargo_scan_button.h"
#include "screens/cargo/internal_number_scan_button.h"
#include "screens/cargo/media_source_sheet.h"
#include "screens/cargo/ocr_field_scan_button.h"
#include "screens/cargo/photo_report_button.h"
#include "screens/platform/desktop_image_picker.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A window holding the buttons under test, with what they scan with.
struct ButtonScreen : CargoScanKit
{
    // A base class is destroyed after the members of the derived one, so the harness with its
    // window goes before the picker and the OCR service that the buttons were given.
    ScreenHarness harness;
    // Not owned. It is null until show() runs; after that the window belongs to the harness.
    QWidget *host = nullptr;

    // Shows the button in the window; false when the window is not shown.
    template<typename Button> [[nodiscard]] bool show(Button *button)
    {
        auto window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        // The window becomes the button's parent and deletes it, which is why the tests create
        // their buttons with a plain new.
        button->setParent(window.get());
        layout->addWidget(button);
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
        host = window.get();
        return harness.show(std::move(window));
    }
};

// Taps the button and the entry of the source sheet that opens over the window.
void pickThrough(QWidget *button, const QString &entry)
{
    // A QVERIFY that fails in this helper leaves the helper only. The calling test is marked as
    // failed but runs on into its own waits.
    auto *tap = button->findChild<QToolButton *>(u"pickButton"_s);
    QVERIFY(tap);
    QTest::mouseClick(tap, Qt::LeftButton);
    MediaSourceSheet *sheet = nullptr;
    // The sheet is looked for under the window, not under the button, and is looked up again on
    // each turn until it has opened. It must be visible too, because the click that follows is
    // meant for a widget on the screen.
    QVERIFY(QTest::qWaitFor([&] {
        sheet = button->window()->findChild<MediaSourceSheet *>();
        return sheet && sheet->isVisible();
    }));
    QTest::mouseClick(sheet->findChild<QPushButton *>(entry), Qt::LeftButton);
}

// Waits for both the signal and the end of the busy state, since one may come before the other.
// The count is a lower limit: with count 1 a spy holding two signals passes as well, so a test
// that needs exactly one has to compare the size itself. The wait ends after the five seconds that
// qWaitFor allows by default.
bool settled(const PhotoPickerButton *button, const QSignalSpy &spy, int count = 1)
{
    return QTest::qWaitFor([&] { return spy.size() >= count && !button->isBusy(); });
}

} // namespace

// The scan and photo buttons driven as a driver drives them: the source sheet, the picker, what
// each button reports and in which order, and the couple-chassis photo read for real.
class TestCargoButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With its window gone the picker opens no dialog, and says why in the user's language.
    void pickerWithoutItsWindowSaysSo()
    {
        ScreenHarness harness;
        Translation &translation = harness.root().translation();
        // The language is set and its pack loaded before the pick, so that the error comes in
        // English and not in the Ukrainian the other tests compare with.
        QVERIFY(translation.locale().setLocale(u"en"_s));
        translation.packs().ensureLoaded(u"en"_s);
        // The null stands for a window that no longer exists when the pick starts.
        DesktopImagePicker picker(nullptr);
        auto picking = picker.pickImage(ImageSource::gallery, 80);
        // waitFor runs the event loop until the coroutine has finished, which turns the
        // asynchronous pick into a plain value.
        const PickedImage picked = QCoro::waitFor(picking);
        QVERIFY(picked.failed());
        QCOMPARE(picked.error, u"No window to choose the file in"_s);
    }

    // No photo is handed out, so the pick ends without an image. The button has to turn that into
    // one failed signal and no scanned signal.
    void aCancelledPickSaysSoOnce()
    {
        ButtonScreen screen;
        auto *button = new CargoScanButton(screen.ocr, screen.picker, {});
        QVERIFY(screen.show(button));
        QSignalSpy failed(button, &CargoScanButton::failed);
        QSignalSpy scanned(button, &CargoScanButton::scanned);
        pickThrough(button, u"cameraEntry"_s);
        QVERIFY(settled(button, failed));
        // settled() is content with one signal or more. This turn of the event loop lets a second
        // one that is still queued arrive before the exact count is compared.
        QCoreApplication::processEvents();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), u"Фото не обрано"_s);
        QVERIFY(scanned.isEmpty());
        QCOMPARE(screen.picker.requests.first().source, ImageSource::camera);
        // After a cancelled pick the tap is on show again, so the driver can try once more.
        QVERIFY(button->findChild<QToolButton *>(u"pickButton"_s)->isVisible());
    }

    // Here, too, no photo is handed out: each pick fails, but its request with source and quality
    // has been recorded by then. The two buttons that read numbers ask for quality 92, the report
    // button for 88.
    void eachButtonAsksTheGalleryForItsQuality()
    {
        ButtonScreen screen;
        auto *host = new QWidget;
        auto *layout = new QVBoxLayout(host);
        auto *scan = new CargoScanButton(screen.ocr, screen.picker, {});
        auto *board = new InternalNumberScanButton(screen.ocr, screen.picker);
        auto *report = new PhotoReportButton(u"planning"_s, screen.picker);
        for (QWidget *button : {static_cast<QWidget *>(scan), static_cast<QWidget *>(board),
                                static_cast<QWidget *>(report)})
            layout->addWidget(button);
        QVERIFY(screen.show(host));
        // The picks run one after the other, each settled before the next starts. The positions in
        // requests therefore follow the order of this list, and the comparisons below rely on it.
        for (PhotoPickerButton *button :
             {static_cast<PhotoPickerButton *>(scan), static_cast<PhotoPickerButton *>(board),
              static_cast<PhotoPickerButton *>(report)}) {
            QSignalSpy failed(button, &PhotoPickerButton::failed);
            pickThrough(button, u"galleryEntry"_s);
            QVERIFY(settled(button, failed));
        }
        QCOMPARE(screen.picker.requests.size(), 3);
        QCOMPARE(screen.picker.requests.at(0).quality, 92);
        QCOMPARE(screen.picker.requests.at(1).quality, 92);
        QCOMPARE(screen.picker.requests.at(2).quality, 88);
        QCOMPARE(screen.picker.requests.at(2).source, ImageSource::gallery);
    }

    // Ties the mode given to the button to two outcomes: the text layout asked of the recogniser
    // and the mode carried by the result. With no mode the text is read as sparse and the result
    // has no mode either; containerExterior is read with the automatic layout and comes back in
    // the result.
    void theScanFollowsTheOwnersFieldAndMode_data()
    {
        QTest::addColumn<std::optional<CargoOcrMode>>("mode");
        QTest::addColumn<int>("layout");
        QTest::addColumn<std::optional<CargoOcrMode>>("resultMode");
        QTest::newRow("neither: read as it stands")
            << std::optional<CargoOcrMode>() << int(TextLayout::sparse)
            << std::optional<CargoOcrMode>();
        QTest::newRow("a mode alone")
            << std::optional(CargoOcrMode::containerExterior) << int(TextLayout::automatic)
            << std::optional(CargoOcrMode::containerExterior);
    }
    void theScanFollowsTheOwnersFieldAndMode()
    {
        QFETCH(std::optional<CargoOcrMode>, mode);
        QFETCH(int, layout);
        QFETCH(std::optional<CargoOcrMode>, resultMode);
        ButtonScreen screen;
        screen.handOutThePhoto();
        screen.recognizer.answer(u"photo"_s, {u"MSKU1234565"_s, u"TARE 2200 KG"_s});
        auto *button = new CargoScanButton(screen.ocr, screen.picker, {.mode = mode});
        QVERIFY(screen.show(button));
        QSignalSpy scanned(button, &CargoScanButton::scanned);
        // Starts the pick directly, without the source sheet, because only the reading matters
        // here.
        button->pickFrom(ImageSource::camera);
        QVERIFY(settled(button, scanned));
        QCOMPARE(int(screen.recognizer.readings.first().layout), layout);
        const auto result = scanned.first().first().value<CargoOcrMultiResult>();
        QCOMPARE(result.mode, resultMode);
        QCOMPARE(result.imagePath, screen.photo);
    }

    // The recogniser's own words are kept behind the prefix: "engine stopped" is reported as
    // "Помилка розпізнавання: engine stopped".
    void aRecogniserErrorIsReportedWithItsPrefix()
    {
        ButtonScreen screen;
        screen.handOutThePhoto();
        screen.recognizer.fail(u"photo"_s, u"engine stopped"_s);
        auto *button = new CargoScanButton(screen.ocr, screen.picker, {});
        QVERIFY(screen.show(button));
        QSignalSpy failed(button, &CargoScanButton::failed);
        button->pickFrom(ImageSource::camera);
        QVERIFY(settled(button, failed));
        QCOMPARE(failed.first().first().toString(), u"Помилка розпізнавання: engine stopped"_s);
    }

    // Each expected list starts with "result", because the raw scan is reported before the button
    // says what it means for its own field. The rest of the list is the outcome for that field, in
    // the order of the signals.
    void aFieldButtonReports_data()
    {
        QTest::addColumn<CargoFieldKind>("kind");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("a chassis takes the truck plate")
            << CargoFieldKind::chassis << QStringList{u"A12345"_s}
            << QStringList{u"result"_s, u"value A12345"_s};
        // Two lines of one photo give two signals. Of "INTERNAL 4711" only the number is passed
        // on, as "board 4711", and it follows the plate.
        QTest::newRow("the value, then the board number beside it")
            << CargoFieldKind::truck << QStringList{u"AB-123-C"_s, u"INTERNAL 4711"_s}
            << QStringList{u"result"_s, u"value AB-123-C"_s, u"board 4711"_s};
        // The tare line is a marking, so the photo was of some use: the scan is reported, but
        // neither a value nor an error follows.
        QTest::newRow("a container door with its markings but no number: silence")
            << CargoFieldKind::container << QStringList{u"TARE 2200 KG"_s}
            << QStringList{u"result"_s};
        // Text was read here as well, but it holds neither a number nor a marking, so the driver
        // is asked to type the number.
        QTest::newRow("nothing for the field")
            << CargoFieldKind::truck << QStringList{u"SCHMITZ CARGOBULL"_s}
            << QStringList{u"result"_s, u"error Не знайдено — введіть номер вручну"_s};
    }
    void aFieldButtonReports()
    {
        QFETCH(CargoFieldKind, kind);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, reports);
        ButtonScreen screen;
        screen.handOutThePhoto();
        screen.recognizer.answer(u"photo"_s, lines);
        // The container door is read in its exterior mode, as the pickup dialog reads it.
        const std::optional<CargoOcrMode> mode = kind == CargoFieldKind::container
            ? std::optional(CargoOcrMode::containerExterior)
            : std::nullopt;
        auto *button = new OcrFieldScanButton(kind, screen.ocr, screen.picker, mode);
        QVERIFY(screen.show(button));
        // The four signals write into one list, since separate spies would show how often each
        // came but not their order.
        QStringList heard;
        QObject::connect(button, &OcrFieldScanButton::scanned,
                         [&heard] { heard.append(u"result"_s); });
        QObject::connect(button, &OcrFieldScanButton::valueFound,
                         [&heard](const QString &value) { heard.append(u"value "_s + value); });
        QObject::connect(button, &OcrFieldScanButton::internalNumberFound,
                         [&heard](const QString &board) { heard.append(u"board "_s + board); });
        QObject::connect(button, &OcrFieldScanButton::failed,
                         [&heard](const QString &error) { heard.append(u"error "_s + error); });
        // The field button leaves picking and reading to the scan button inside it, so the pick
        // and the busy state belong to that inner button.
        button->scanButton()->pickFrom(ImageSource::gallery);
        QVERIFY(
            QTest::qWaitFor([&] { return !heard.isEmpty() && !button->scanButton()->isBusy(); }));
        // The wait ends as soon as something was heard and the scan button is idle. Signals still
        // queued are delivered here, so an unexpected extra one shows up in the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(heard, reports);
    }

    // With no recognition on the device a pick still goes through, and each button ends with its
    // own advice: type the number, or photograph the sticker on the body.
    void withoutRecognitionTheButtonsSayNothingWasFound()
    {
        ButtonScreen screen;
        screen.recognizer.available = false;
        // One photo is handed out for each of the two picks below.
        screen.handOutThePhoto();
        screen.handOutThePhoto();
        auto *host = new QWidget;
        auto *layout = new QVBoxLayout(host);
        auto *field = new OcrFieldScanButton(CargoFieldKind::truck, screen.ocr, screen.picker);
        auto *board = new InternalNumberScanButton(screen.ocr, screen.picker);
        layout->addWidget(field);
        layout->addWidget(board);
        QVERIFY(screen.show(host));
        QSignalSpy fieldFailed(field, &OcrFieldScanButton::failed);
        QSignalSpy boardFailed(board, &InternalNumberScanButton::failed);
        field->scanButton()->pickFrom(ImageSource::camera);
        // The second pick starts before the first is waited for, so the two buttons must not hold
        // each other up.
        board->pickFrom(ImageSource::camera);
        QVERIFY(settled(board, boardFailed));
        // The field button wraps its scan button, so it is waited for by its own failed signal
        // instead of by settled().
        QVERIFY(QTest::qWaitFor([&] { return fieldFailed.size() == 1; }));
        QCOMPARE(fieldFailed.first().first().toString(), u"Не знайдено — введіть номер вручну"_s);
        QCOMPARE(boardFailed.first().first().toString(),
                 u"Бортовий не знайдено — сфотографуйте наклейку на кузові"_s);
    }

    // The word before the number is accepted in lower case and dropped: "bort 77" is reported as
    // "77".
    void theBoardButtonReportsTheNumber()
    {
        ButtonScreen screen;
        screen.handOutThePhoto();
        screen.recognizer.answer(u"photo"_s, {u"bort 77"_s});
        auto *board = new InternalNumberScanButton(screen.ocr, screen.picker);
        QVERIFY(screen.show(board));
        QSignalSpy found(board, &InternalNumberScanButton::numberFound);
        board->pickFrom(ImageSource::camera);
        QVERIFY(settled(board, found));
        QCOMPARE(found.first().first().toString(), u"77"_s);
    }

    // The text given to the constructor appears in the camera entry of the source sheet, not in
    // the tooltip: with "Exterior" the entry reads "📷  Exterior" while the tooltip stays "Фото для
    // planning".
    void thePhotoReportButtonShowsItsPhoto()
    {
        ButtonScreen screen;
        screen.handOutThePhoto();
        auto *report = new PhotoReportButton(u"Exterior"_s, screen.picker);
        QVERIFY(screen.show(report));
        auto *tap = report->findChild<QToolButton *>(u"pickButton"_s);
        QCOMPARE(tap->toolTip(), u"Фото для planning"_s);
        // A path marks the photo as taken, with a tick in the tooltip and a new button text. An
        // empty path takes the mark away again.
        report->setCurrentPath(screen.photo);
        QCOMPARE(tap->toolTip(), u"Фото для planning ✓"_s);
        QCOMPARE(tap->text(), u"✅"_s);
        report->setCurrentPath({});
        QCOMPARE(tap->toolTip(), u"Фото для planning"_s);

        QSignalSpy picked(report, &PhotoReportButton::picked);
        // The sheet is opened step by step and not through pickThrough(), because the text of its
        // entry is compared before it is tapped.
        QTest::mouseClick(tap, Qt::LeftButton);
        MediaSourceSheet *sheet = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (sheet = report->window()->findChild<MediaSourceSheet *>()); }));
        QCOMPARE(sheet->findChild<QPushButton *>(u"cameraEntry"_s)->text(), u"📷  Exterior"_s);
        QTest::mouseClick(sheet->findChild<QPushButton *>(u"cameraEntry"_s), Qt::LeftButton);
        QVERIFY(settled(report, picked));
        QCOMPARE(picked.first().first().toString(), screen.photo);
        // A report photo is passed on by its path alone and never reaches the recogniser.
        QVERIFY(screen.recognizer.readings.isEmpty());
    }

    void onePickAtATimeAndNothingFromAButtonThatWent()
    {
        ButtonScreen screen;
        // The picker holds back its answer for 200 ms of the harness clock. That clock moves when
        // the test advances it, so the pick stays open for as long as the test needs.
        screen.picker.pause = ScriptedImagePicker::Pause{&screen.harness.clock(), 200ms};
        screen.handOutThePhoto();
        auto *button = new CargoScanButton(screen.ocr, screen.picker, {});
        QVERIFY(screen.show(button));
        QSignalSpy failed(button, &CargoScanButton::failed);
        button->pickFrom(ImageSource::camera);
        QVERIFY(button->isBusy());
        QVERIFY(button->findChild<QWidget *>(u"spinner"_s)->isVisible());
        // A pick asked for while another is open is dropped, not queued: the picker still has one
        // request.
        button->pickFrom(ImageSource::gallery);
        QCOMPARE(screen.picker.requests.size(), 1);

        bool scanned = false;
        QObject::connect(button, &CargoScanButton::scanned, [&scanned] { scanned = true; });
        // The button goes while its photo is still on the way.
        delete button;
        // 400 ms is well past the 200 ms pause, so the picker answers now, to a button that no
        // longer exists. Nothing may be reported, and the photo must not be read.
        screen.harness.clock().advance(400ms);
        QVERIFY(!scanned);
        QVERIFY(failed.isEmpty());
        QVERIFY(screen.recognizer.readings.isEmpty());
    }

    void theCoupleChassisPhotoGivesPlateContainerAndMarkings()
    {
        // Read to the end however loaded the machine: the deadline is far off.
        TesseractTextRecognizer tesseract({.readingDeadline = std::chrono::minutes(5)});
        if (!tesseract.isAvailable())
            QSKIP("no Tesseract language data (scripts/deps installs it)");
        ButtonScreen screen;
        // A service of its own over Tesseract, used below in place of the kit's scripted one.
        CargoOcrService ocr(tesseract, screen.folder.path());
        const QString path = screen.folder.filePath(u"rig.jpg"_s);
        // The photo is drawn for the test, and the numbers drawn on it come back in the returned
        // value. The comparisons below use those and need no fixed text.
        const std::optional<CargoPhoto> photo
            = screen.handOutDrawnPhoto(CargoPhotoKind::containerOnChassis, path);
        QVERIFY(photo);

        // The coupling dialog's plate button: the chassis field, read with its container.
        auto *button = new OcrFieldScanButton(CargoFieldKind::chassis, ocr, screen.picker,
                                              CargoOcrMode::containerAndChassis);
        QVERIFY(screen.show(button));
        QSignalSpy scanned(button, &OcrFieldScanButton::scanned);
        QSignalSpy value(button, &OcrFieldScanButton::valueFound);
        pickThrough(button->scanButton(), u"cameraEntry"_s);
        // A real reading takes longer than a scripted one, so the wait is a minute instead of the
        // default five seconds.
        QVERIFY(QTest::qWaitFor([&] { return value.size() == 1; }, 60000));
        QCOMPARE(value.first().first().toString(), photo->plate);
        // The scan is reported before the value, as aFieldButtonReports checks, so the spy already
        // holds it here.
        const auto result = scanned.first().first().value<CargoOcrMultiResult>();
        // The button reports only the chassis plate as its value. The container and the weights
        // from the same reading are found in the scan result.
        QCOMPARE(result.results.value(CargoFieldKind::container).value, photo->container);
        QCOMPARE(result.tareKg, photo->tareKg);
        QCOMPARE(result.maxGrossKg, photo->maxGrossKg);
        QCOMPARE(result.payloadKg, photo->payloadKg);
        QCOMPARE(result.imagePath, path);
    }
};

// Creates the QApplication that widgets need and runs the private slots in the order of their
// declaration. The moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCargoButtons)
#include "tst_cargo_buttons.moc"
