/*
 * Tests the cargo input sections together with the vehicle registry behind them. A value typed by
 * hand or read from a scripted photo goes into a field, a look-up asks the local backend for the
 * matching plate or board number, and the row shows the outcome in its status line. Two kinds of
 * time are involved: the pause after typing runs on the harness clock, which the tests advance by
 * hand, while answers from the backend take real time and are waited for. init() refills the
 * vehicles before each test, because look-ups also record units.
 */
#include "cargo_scan_kit.h"
#include "core/platform/preference_store.h"
#include "core/vehicles/vehicle_registry_service.h"
#include "local_backend.h"
#include "network_settled.h"
#include "screen_harness.h"
#include "screens/cargo/cargo_scan_button.h"
#include "screens/cargo/dual_number_cargo_section.h"
#include "screens/cargo/dynamic_cargo_section.h"
#include "screens/cargo/internal_number_scan_button.h"
#include "screens/cargo/ocr_field_scan_button.h"
#include "screens/cargo/vehicle_units_section.h"
#include "screens/places/db_suggest_list.h"
#include "services/queued/queued_data_sender.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The vehicles in init() are entered under this company in plain SQL, so both places must change
// together.
const QString company = u"brenmoor"_s;
const QString driverPhone = u"31633333333"_s;

// A screen holding the sections under test over the local backend, with what they scan with.
struct SectionScreen : CargoScanKit
{
    ScreenHarness harness;
    // Has to stay below the harness, because it is built from the harness's root and clock and
    // members are initialised in the order of their declaration.
    VehicleRegistryService registry{harness.root().preferences(), harness.root().dataSender(),
                                    harness.clock()};

    explicit SectionScreen(TestRoot root)
        : harness(std::move(root))
    {
    }
    [[nodiscard]] CargoInputServices services() { return {ocr, picker, registry, harness.clock()}; }
    [[nodiscard]] bool show(QWidget *section)
    {
        auto window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        // Adding the section to the layout makes it a child of the window, which then owns it; the
        // window goes to the harness.
        layout->addWidget(section);
        return harness.show(std::move(window));
    }
    // Writes the units as a JSON array under the registry's own cache key for that type, so that
    // suggestions can be made without a look-up. It replaces what was kept for the type, so one
    // call must bring all the units a test needs.
    void remember(const QList<VehicleUnit> &units, VehicleType type = VehicleType::truck)
    {
        QJsonArray list;
        for (const VehicleUnit &unit : units)
            list.append(unit.toJson());
        harness.root().preferences().setString(VehicleRegistryService::unitCacheKey(type),
                                               QString::fromUtf8(QJsonDocument(list).toJson()));
    }
};

// The row has no parent yet; it gets an owner when the test passes it to show().
DualNumberCargoSection *truckRow(SectionScreen &screen)
{
    return new DualNumberCargoSection({.vehicleType = VehicleType::truck,
                                       .companyId = company,
                                       .updatedBy = driverPhone,
                                       .kind = CargoFieldKind::truck},
                                      screen.services());
}

// Waits up to ten seconds of real time, as most statuses follow an answer from the backend. Tests
// read the fields straight afterwards, so the row must have filled them by the time it shows the
// status.
bool statusBecomes(const DualNumberCargoSection *row, const QString &status)
{
    return QTest::qWaitFor([&] { return row->status() == status; }, 10000);
}

} // namespace

// The cargo input sections as the driver works them: container and seal fields filled by hand
// and from photos, and plate and board numbers completed from the vehicle registry on the
// local backend as the driver types, submits, picks a suggestion or swaps his truck.
class TestCargoSections : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    QString m_token;

    [[nodiscard]] TestRoot backendRoot() const
    {
        return TestRoot{.backend = m_backend->rootUrl(),
                        .anonKey = m_backend->anonKey(),
                        .sessionToken = m_token};
    }
    [[nodiscard]] QString scalar(const QString &sql) const
    {
        return m_backend->database().scalar(sql).toString();
    }

private Q_SLOTS:
    // Runs once, so the tests share one backend and one signed-in driver. Only what init() resets
    // is fresh for each test.
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"cargo_sections"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        m_token = m_backend->signInNewUser(driverPhone, company, u"driver"_s);
        QVERIFY(!m_token.isEmpty());
    }
    void init()
    {
        QVERIFY(m_backend->database().exec(u"DELETE FROM vehicles"_s));
        // Two trucks of the driver's company, each a complete pair of plate and board number, and
        // one truck of another company.
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO vehicles (company_id, vehicle_type, primary_plate, primary_internal) "
            "VALUES ('brenmoor', 'truck', 'AB-12-CD', '77'), "
            "('brenmoor', 'truck', 'ZX-98-YW', '55'), "
            "('othercorp', 'truck', 'QQ-11-QQ', '11')"_s));
    }

    void containerFieldsCollectTheirValues()
    {
        SectionScreen screen(backendRoot());
        auto *section = new DynamicCargoSection(
            {u"📦 НОМЕР КОНТЕЙНЕРА"_s, u"Сфотографуйте контейнер"_s, CargoFieldKind::container},
            screen.ocr, screen.picker);
        QVERIFY(screen.show(section));
        // The section starts with one field, so two more make three. The hint of an added field
        // carries its number.
        section->addField();
        section->addField();
        QCOMPARE(section->fields().at(1)->placeholderText(), u"Сфотографуйте контейнер #2"_s);
        QCOMPARE(section->primaryValue(), QString());

        // Only the middle field is filled, and the primary value stays empty because it is that of
        // the first field, not of the first filled one.
        section->fields().at(1)->setText(u" abcu1234560 "_s);
        QCOMPARE(section->primaryValue(), QString());
        // A value goes to the first empty field: this one to field 0, and the next to field 2,
        // because field 1 is taken.
        section->applyValue(u"TGHU7654321"_s);
        QCOMPARE(section->fields().at(0)->text(), u"TGHU7654321"_s);
        section->applyValue(u"MSKU1234565"_s);
        QCOMPARE(section->fields().at(2)->text(), u"MSKU1234565"_s);
        // The values come in the order of the fields, trimmed and in capitals: " abcu1234560 " is
        // listed as ABCU1234560.
        QCOMPARE(section->allValues(), u"TGHU7654321, ABCU1234560, MSKU1234565"_s);
        // All filled: the first is overwritten.
        section->applyValue(u"OOLU0000001"_s);
        QCOMPARE(section->fields().at(0)->text(), u"OOLU0000001"_s);
        section->clearPrimary();
        QCOMPARE(section->primaryValue(), QString());
        // The same clean-up applies to a value set from outside, and a short one is taken as it
        // is: " zcsu1 " reads back as ZCSU1.
        section->setPrimaryValue(u" zcsu1 "_s);
        QCOMPARE(section->primaryValue(), u"ZCSU1"_s);
    }

    void aRowsScanFillsItsFieldOrSaysNothingWasFound_data()
    {
        QTest::addColumn<bool>("recognition");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("the container")
            << true << QStringList{u"MSKU1234565"_s} << u"MSKU1234565"_s << QStringList();
        // The photo did give something, a seal number, so the section does not warn. It only
        // passes the scan on and leaves its own field empty.
        QTest::newRow("a seal but no container: left to the owner")
            << true << QStringList{u"SEAL ML44178"_s} << QString() << QStringList();
        // With no recognition nothing at all was read, so the driver is told to come closer or
        // take a separate photo.
        QTest::newRow("no recognition on the device")
            << false << QStringList() << QString()
            << QStringList{
                   u"Не знайдено номер для цього поля. Спробуйте ближче або окреме фото."_s};
    }
    void aRowsScanFillsItsFieldOrSaysNothingWasFound()
    {
        QFETCH(bool, recognition);
        QFETCH(QStringList, lines);
        QFETCH(QString, field);
        QFETCH(QStringList, warnings);
        SectionScreen screen(backendRoot());
        screen.recognizer.available = recognition;
        screen.recognizer.answer(u"photo"_s, lines);
        screen.handOutThePhoto();
        auto *section = new DynamicCargoSection({u"📦"_s, u"hint"_s, CargoFieldKind::container},
                                                screen.ocr, screen.picker);
        QVERIFY(screen.show(section));
        QSignalSpy scanned(section, &DynamicCargoSection::scanned);
        QSignalSpy warned(section, &DynamicCargoSection::warning);
        section->findChild<CargoScanButton *>()->pickFrom(ImageSource::camera);
        // The scan is reported in each of the three rows, even without recognition, which makes it
        // a signal to wait for whatever the outcome.
        QVERIFY(QTest::qWaitFor([&] { return scanned.size() == 1; }));
        // A warning may follow the scan report, so the queue is emptied before the warnings are
        // collected.
        QCoreApplication::processEvents();
        QCOMPARE(section->primaryValue(), field);
        QStringList shown;
        for (const QList<QVariant> &signal : std::as_const(warned))
            shown.append(signal.first().toString());
        QCOMPARE(shown, warnings);
    }

    void typingAPlateCompletesTheBoardNumber()
    {
        SectionScreen screen(backendRoot());
        auto *row = truckRow(screen);
        QVERIFY(screen.show(row));
        QSignalSpy changed(row, &DualNumberCargoSection::changed);
        QTest::keyClicks(row->plateField(), u"ab-12-cd"_s);
        // One report for each character of "ab-12-cd".
        QCOMPARE(changed.size(), 8);
        // One millisecond short of the 500 ms pause after the last key. Once the network is at
        // rest, an empty status shows that no look-up has gone out.
        screen.harness.clock().advance(499ms);
        QVERIFY(networkSettles(screen.harness.root()));
        QCOMPARE(row->status(), QString());
        // Completes the 500 ms, and the look-up starts. The status then names the pair, and the
        // empty board field is filled from it.
        screen.harness.clock().advance(1ms);
        QVERIFY(statusBecomes(row, u"✓ З бази: AB-12-CD · борт 77"_s));
        QCOMPARE(row->internal(), u"77"_s);
        QCOMPARE(row->plate(), u"AB-12-CD"_s);
        // The unit found is kept on the device and offered from then on.
        QVERIFY(QTest::qWaitFor(
            [&] { return !screen.registry.suggestUnits(u"AB"_s, VehicleType::truck).isEmpty(); }));
    }

    void twoCharactersAreSuggestedButNotLookedUp()
    {
        SectionScreen screen(backendRoot());
        // Both plates begin with AB, and the second unit has no board number, so its entry in the
        // list is the plate alone.
        screen.remember({VehicleUnit{.unitId = u"a"_s, .numbers = {u"AB-12-CD"_s, u"77"_s}},
                         VehicleUnit{.unitId = u"b"_s, .numbers = {u"AB-44-XY"_s}}});
        auto *row = truckRow(screen);
        QVERIFY(screen.show(row));
        auto *list = row->findChild<DbSuggestList *>();
        QTest::keyClicks(row->plateField(), u"ab"_s);
        // Suggestions come from the device and after a shorter pause than a look-up: 220 ms is
        // enough here.
        screen.harness.clock().advance(220ms);
        QCOMPARE(list->names(), (QStringList{u"AB-12-CD · 77"_s, u"AB-44-XY"_s}));
        // 520 ms in all, past the pause after which a longer plate is looked up. Two characters
        // are too few for that, so status and board number stay empty.
        screen.harness.clock().advance(300ms);
        QVERIFY(networkSettles(screen.harness.root()));
        QCOMPARE(row->status(), QString());
        QCOMPARE(row->internal(), QString());

        // A suggestion without a board number: the plate alone in the status.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        QCOMPARE(row->plate(), u"AB-44-XY"_s);
        QCOMPARE(row->status(), u"✓ З бази: AB-44-XY"_s);
        // Choosing a suggestion closes the list.
        QVERIFY(list->names().isEmpty());
    }

    void typingABoardNumberLooksNothingUpUntilSubmitted()
    {
        SectionScreen screen(backendRoot());
        auto *row = truckRow(screen);
        QVERIFY(screen.show(row));
        QTest::keyClicks(row->boardField(), u"55"_s);
        // Twice the pause that starts a look-up for a plate. A board number is not looked up by
        // typing alone, however long the driver waits.
        screen.harness.clock().advance(1s);
        QVERIFY(networkSettles(screen.harness.root()));
        QCOMPARE(row->plate(), QString());
        // Return submits the number and starts the look-up without any pause.
        QTest::keyClick(row->boardField(), Qt::Key_Return);
        QVERIFY(statusBecomes(row, u"✓ З бази: ZX-98-YW · борт 55"_s));
        QCOMPARE(row->plate(), u"ZX-98-YW"_s);
    }

    void aFoundUnitNeverOverwritesWhatTheDriverTyped()
    {
        SectionScreen screen(backendRoot());
        auto *row = truckRow(screen);
        QVERIFY(screen.show(row));
        // The driver's own board number goes in first, and it differs from the 77 the registry has
        // for this plate.
        QTest::keyClicks(row->boardField(), u"99"_s);
        QTest::keyClicks(row->plateField(), u"AB-12-CD"_s);
        QTest::keyClick(row->plateField(), Qt::Key_Return);
        QVERIFY(statusBecomes(row, u"✓ З бази: AB-12-CD · борт 77"_s));
        // The status names the unit as the registry knows it, with 77, while the field keeps the
        // 99 that was typed.
        QCOMPARE(row->internal(), u"99"_s);
    }

    void onlyTheNewestLookUpCounts()
    {
        SectionScreen screen(backendRoot());
        auto *row = truckRow(screen);
        QVERIFY(screen.show(row));
        QTest::keyClicks(row->plateField(), u"AB-12-CD"_s);
        // Starts the first look-up and does not wait for its answer, so the second one below is
        // sent while the first may still be open.
        QTest::keyClick(row->plateField(), Qt::Key_Return);
        // Selects the old plate so that the keys replace it instead of adding to it.
        row->plateField()->selectAll();
        QTest::keyClicks(row->plateField(), u"ZX-98-YW"_s);
        QTest::keyClick(row->plateField(), Qt::Key_Return);
        QVERIFY(statusBecomes(row, u"✓ З бази: ZX-98-YW · борт 55"_s));
        // The older look-up is answered too by now, and changes nothing.
        QVERIFY(networkSettles(screen.harness.root()));
        // Had the older answer been used, the board number would now be 77.
        QCOMPARE(row->internal(), u"55"_s);
        QCOMPARE(row->status(), u"✓ З бази: ZX-98-YW · борт 55"_s);
    }

    void aSwappedTruckIsNotRecordedWithTheOldBoardNumber()
    {
        SectionScreen screen(backendRoot());
        auto *row = truckRow(screen);
        QVERIFY(screen.show(row));
        QTest::keyClicks(row->plateField(), u"AB-12-CD"_s);
        QTest::keyClick(row->plateField(), Qt::Key_Return);
        // The board number 77 was filled in by the look-up here, not typed. The row has to
        // remember that difference for the next step.
        QVERIFY(statusBecomes(row, u"✓ З бази: AB-12-CD · борт 77"_s));

        // Another truck: the board number came with the old plate and goes with it.
        row->plateField()->selectAll();
        QTest::keyClicks(row->plateField(), u"NB-01-XX"_s);
        // The number is cleared by the typing itself, before any look-up. Left in place, it would
        // be recorded with the new plate.
        QCOMPARE(row->internal(), QString());
        // This plate is not in the registry, so the look-up finds nothing and the driver is asked
        // to enter both numbers.
        screen.harness.clock().advance(500ms);
        QVERIFY(statusBecomes(row, u"Немає в базі — введіть обидва, збережемо"_s));
        // The unknown plate is recorded all the same. That happens after the status has changed,
        // so the table is asked until the row is there.
        QVERIFY(QTest::qWaitFor([&] {
            return scalar(u"SELECT count(*) FROM vehicles WHERE primary_plate = 'NB-01-XX'"_s)
                == u"1"_s;
        }));
        QCOMPARE(
            scalar(u"SELECT primary_internal FROM vehicles WHERE primary_plate = 'NB-01-XX'"_s),
            QString());
        // The old truck still has its board number, and the pair was not moved to the new plate.
        QCOMPARE(scalar(u"SELECT primary_plate FROM vehicles WHERE primary_internal = '77'"_s),
                 u"AB-12-CD"_s);
    }

    void aBoardNumberTheDriverTypedStaysWithANewPlate()
    {
        SectionScreen screen(backendRoot());
        auto *row = truckRow(screen);
        QVERIFY(screen.show(row));
        // Typed by hand, so unlike a number filled in by a look-up it survives a change of plate.
        // It is put in capitals, and its inner space is kept: "k 12-345" becomes "K 12-345".
        QTest::keyClicks(row->boardField(), u"k 12-345"_s);
        QTest::keyClicks(row->plateField(), u"NB-02"_s);
        QCOMPARE(row->internal(), u"K 12-345"_s);
    }

    void aRecognisedPlateIsLookedUp()
    {
        SectionScreen screen(backendRoot());
        screen.recognizer.answer(u"photo"_s, {u"AB-12-CD"_s});
        screen.handOutThePhoto();
        auto *row = truckRow(screen);
        QVERIFY(screen.show(row));
        row->findChild<OcrFieldScanButton *>()->scanButton()->pickFrom(ImageSource::camera);
        QVERIFY(QTest::qWaitFor([&] { return row->plate() == u"AB-12-CD"_s; }));
        // The interim status is read straight after the plate appears, as another wait here would
        // let the answer replace it.
        QCOMPARE(row->status(), u"OCR: AB-12-CD — шукаю пару…"_s);
        // The clock was not advanced: a recognised plate is looked up without the pause that
        // typing needs.
        QVERIFY(statusBecomes(row, u"✓ З бази: AB-12-CD · борт 77"_s));
        QCOMPARE(row->internal(), u"77"_s);
    }

    void aScannedBoardNumberFindsItsPlate()
    {
        SectionScreen screen(backendRoot());
        screen.recognizer.answer(u"photo"_s, {u"BORT 55"_s});
        screen.handOutThePhoto();
        auto *row = truckRow(screen);
        QVERIFY(screen.show(row));
        // Attached before the scan, so that it counts the reports from the first one on.
        QSignalSpy changed(row, &DualNumberCargoSection::changed);
        row->findChild<InternalNumberScanButton *>()->pickFrom(ImageSource::camera);
        // The look-up runs the other way here, from board number to plate, and again needs no
        // advance of the clock.
        QVERIFY(statusBecomes(row, u"✓ З бази: ZX-98-YW · борт 55"_s));
        QCOMPARE(row->plate(), u"ZX-98-YW"_s);
        // Reported once the look-up is done and again once the pair is recorded.
        QVERIFY(QTest::qWaitFor([&] { return changed.size() == 2; }));
    }

    void aRecognisedPlateLandsInTheFirstAndTheFirstEmptyRow()
    {
        SectionScreen screen(backendRoot());
        auto *section = new VehicleUnitsSection({.title = u"🚛 НОМЕР ТРАКА"_s,
                                                 .vehicleType = VehicleType::truck,
                                                 .companyId = company,
                                                 .updatedBy = driverPhone,
                                                 .kind = CargoFieldKind::truck},
                                                screen.services());
        QVERIFY(screen.show(section));
        section->addUnit();
        section->addUnit();
        // Fills the middle row only, leaving rows 0 and 2 empty.
        section->rows().at(1)->setValues(u"XY-11-ZZ"_s, {});
        // The plate goes into the first row and also into the first empty one after it, which is
        // row 2. Row 1 keeps its own plate.
        section->applyPlate(u"ab-12-cd"_s);
        QCOMPARE(section->rows().at(0)->plate(), u"AB-12-CD"_s);
        QCOMPARE(section->rows().at(1)->plate(), u"XY-11-ZZ"_s);
        QCOMPARE(section->rows().at(2)->plate(), u"AB-12-CD"_s);
        QCOMPARE(section->plate(), u"AB-12-CD"_s);
        // The section gives the numbers of its first row. The board number was not in the plate
        // applied, so it has to come from the registry.
        QVERIFY(QTest::qWaitFor([&] { return section->internal() == u"77"_s; }, 10000));
    }
};

QTEST_MAIN(TestCargoSections)
#include "tst_cargo_sections.moc"
