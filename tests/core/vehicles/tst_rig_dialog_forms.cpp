/*
 * Checks the forms behind the truck, chassis and container pickup dialogs by calling them as the
 * dialogs would and comparing their texts, statuses and results. For each data row init() builds a
 * virtual clock, an in-memory store, a counting backend and the registry service on top of them.
 * Look-ups and typing pauses run on that clock, so time passes only when a test advances it. The
 * functions ending in _data supply named columns which the test of the same name fetches. The
 * pickup form tests need none of these fixtures and feed scans straight into the form.
 */
#include "core/vehicles/chassis_photo_cargo.h"
#include "core/vehicles/container_pickup_form.h"
#include "core/vehicles/couple_chassis_form.h"
#include "core/vehicles/vehicle_number_form.h"
#include "core/vehicles/vehicle_registry_service.h"
#include "memory_preference_store.h"
#include "services/backend/data_sender.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// knownOnTheDevice() records units under this company and form() opens for it by default, so a
// look-up searches where the unit was recorded.
const QString company = u"brenmoor"_s;
const QString driverPhone = u"31633333333"_s;

// A backend that knows no vehicle, answering unit look-ups after a delay on the test's clock:
// it counts the look-ups it is asked and keeps the pairs sent.
class CountingFleet final : public NeutralDataSender
{
public:
    explicit CountingFleet(Clock &clock)
        : m_clock(clock)
    {
    }

    // Raised before the answer is delayed, so a look-up that is still waiting is counted too.
    int unitLookups = 0;
    // At zero the look-up finishes inside the call that started it, which is why tests can compare
    // a status right after start() or a recognised number. Above zero the answer stays out until
    // the test advances the clock.
    std::chrono::milliseconds answerDelay{0};
    // Pairs in the order they were sent. knownOnTheDevice() empties the list, so what a test finds
    // here came from its own actions.
    QList<VehiclePair> saved;

    QCoro::Task<ReadResult<std::optional<VehicleUnit>>> lookupVehicleUnit(QString,
                                                                          VehicleType) override
    {
        ++unitLookups;
        if (answerDelay > 0ms) {
            // Suspends on the virtual clock: with a delay of 1s the coroutine resumes once the
            // test has advanced the clock by 1s, and no real time is spent.
            auto pause = m_clock.sleep(answerDelay);
            co_await pause;
        }
        co_return std::nullopt;
    }
    // Accepts whatever pair it is given and reports success, so a test judges a save by the
    // contents of the list.
    QCoro::Task<bool> saveVehiclePair(VehiclePair pair) override
    {
        saved.append(pair);
        co_return true;
    }
    // Returns the same list whatever company and type are asked for, so a test has to fill it with
    // units that fit its form.
    QCoro::Task<ReadResult<QList<VehicleUnit>>> fetchCompanyVehicleUnits(QString,
                                                                         VehicleType) override
    {
        co_return companyUnits;
    }
    // Empty unless a test fills it; then the suggestions can only come from units known on the
    // device.
    QList<VehicleUnit> companyUnits;

private:
    // Held by reference, so the clock has to outlive the backend; cleanup() destroys them in that
    // order.
    Clock &m_clock;
};

// Builds a scan that holds only the given fields and the path. Markings, weights and the board
// number stay unset until a test sets them, which the forms tell apart from a marking that was
// read as empty.
CargoOcrMultiResult photoScan(const QMap<CargoFieldKind, QString> &fields,
                              const QString &path = u"/photos/rig.jpg"_s)
{
    CargoOcrMultiResult scan;
    for (auto field = fields.cbegin(); field != fields.cend(); ++field)
        scan.results.insert(field.key(), CargoOcrResult{.value = field.value()});
    scan.imagePath = path;
    return scan;
}

// Works on its own copy of the scan, so the caller's scan can be reused for another row. Both
// markings count as read afterwards, even if the text passed is empty.
CargoOcrMultiResult withMarkings(CargoOcrMultiResult scan, const QString &type, const QString &tare)
{
    scan.containerType = type;
    scan.tareKg = tare;
    return scan;
}

using Fields = QMap<CargoFieldKind, QString>;
using Kind = VehicleNumberStatus::Kind;

// Carries the numbers as the registry holds them, not as they were entered: typing "AB12CD" or
// opening with "ab 12-cd" leads to this same status with "AB-12-CD".
const VehicleNumberStatus ab12FromRegistry{
    .kind = Kind::fromRegistry, .number = u"AB-12-CD"_s, .board = u"77"_s};

// The ways a board number can reach the form before the plate changes. They differ in whether the
// number belongs to the driver or merely to the previous plate, and that decides whether it
// survives a new plate.
enum class BoardGiven { opened, registry, besidePlate, typed, scanned, typedThenCleared };
// A recognised plate can equal the one already shown, and then nothing about the vehicle has
// changed; sameRead covers that case apart from read.
enum class PlateChange { typed, read, sameRead };

} // namespace

// Lets these types travel through QTest::addColumn and QFETCH, which store values as QVariant. The
// macro has to stand at global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(VehicleType)
Q_DECLARE_METATYPE(VehicleNumberStatus)
Q_DECLARE_METATYPE(BoardGiven)
Q_DECLARE_METATYPE(PlateChange)
Q_DECLARE_METATYPE(ChassisPhotoCargo)
Q_DECLARE_METATYPE(QList<CargoOcrMultiResult>)
Q_DECLARE_METATYPE(ContainerPickupResult)
Q_DECLARE_METATYPE(std::optional<ContainerPickupResult>)

// The forms of the rig dialogs without their widgets: the truck and chassis numbers over the
// vehicle registry on an in-memory store in virtual time, what photos of chassis and container
// leave for the chassis, and the container pickup form with its exterior scan and its report.
class TestRigDialogForms : public QObject
{
    Q_OBJECT

    std::unique_ptr<VirtualClock> m_clock;
    // Not reset in cleanup(): the next init() replaces it, by which time the registry built on it
    // is gone.
    std::unique_ptr<MemoryPreferenceStore> m_preferences;
    // Tests reach into it directly to set delays and company units and to read the counters.
    std::unique_ptr<CountingFleet> m_fleet;
    // Built on the clock, the store and the backend, so it is created last and destroyed first.
    std::unique_ptr<VehicleRegistryService> m_registry;

    // Puts a unit on the device through the registry's own save path, so later look-ups of it are
    // answered without asking the backend. The traces this leaves in the backend are wiped, so a
    // test's counts start at zero.
    void knownOnTheDevice(const QString &plate, const QString &internal, VehicleType type)
    {
        // The registry takes the board number before the plate, the reverse of this helper's
        // parameters. Both are strings, so a swap would compile and record the unit the wrong way
        // round.
        QCoro::waitFor(m_registry->persistIfComplete(company, internal, plate, type, driverPhone));
        // Recording sends the pair to the backend as well; without this reset the saved pairs
        // would include the preparation of the test.
        m_fleet->saved.clear();
        m_fleet->unitLookups = 0;
    }
    // Returns a form that has not been started, so a test can still prepare the backend or connect
    // to signals first. The form works on the fixture's registry and clock; as a local of the test
    // function it is destroyed before cleanup() takes those away.
    std::unique_ptr<VehicleNumberForm> form(VehicleType type, const QString &plate = {},
                                            const QString &internal = {},
                                            const QString &companyId = company)
    {
        return std::make_unique<VehicleNumberForm>(
            VehicleNumberForm::Setup{.vehicleType = type,
                                     .companyId = companyId,
                                     .updatedBy = driverPhone,
                                     .plate = plate,
                                     .internal = internal},
            VehicleNumberForm::Services{*m_registry, *m_clock});
    }

private Q_SLOTS:
    // Qt Test calls this before each data row, not once per function, so units recorded for one
    // row are unknown in the next. The order follows the constructor arguments: the backend needs
    // the clock, and the registry needs all three.
    void init()
    {
        m_clock = std::make_unique<VirtualClock>();
        m_preferences = std::make_unique<MemoryPreferenceStore>();
        m_fleet = std::make_unique<CountingFleet>(*m_clock);
        m_registry = std::make_unique<VehicleRegistryService>(*m_preferences, *m_fleet, *m_clock);
    }
    // Runs in the reverse order of construction, so the registry never outlives the backend or the
    // clock, nor the backend its clock.
    void cleanup()
    {
        m_registry.reset();
        m_fleet.reset();
        m_clock.reset();
    }

    void openingCompletesTheNumbersGiven_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("internal");
        QTest::addColumn<QString>("plateShown");
        QTest::addColumn<QString>("boardShown");
        QTest::addColumn<VehicleNumberStatus>("status");
        QTest::addColumn<int>("backendLookups");

        // "ab 12-cd" finds the unit recorded as "AB-12-CD", as case and separators do not matter
        // to the look-up. The plate keeps the spelling it was opened with and only the empty board
        // field is filled.
        QTest::newRow("known plate")
            << u"ab 12-cd"_s << QString() << u"ab 12-cd"_s << u"77"_s << ab12FromRegistry << 0;
        // The look-up works from the board number as well, and here it is the plate that gets
        // filled in.
        QTest::newRow("known board number")
            << QString() << u"77"_s << u"AB-12-CD"_s << u"77"_s << ab12FromRegistry << 0;
        // The device has no such unit, so the backend is asked, once. The given text stays
        // although no unit was found.
        QTest::newRow("unknown plate") << u"QQ999"_s << QString() << u"QQ999"_s << QString()
                                       << VehicleNumberStatus{.kind = Kind::notInRegistry} << 1;
        // With both numbers empty there is nothing to look up, so the backend is left alone and
        // the status stays at its default.
        QTest::newRow("nothing given")
            << QString() << QString() << QString() << QString() << VehicleNumberStatus{} << 0;
    }
    void openingCompletesTheNumbersGiven()
    {
        QFETCH(QString, plate);
        QFETCH(QString, internal);
        knownOnTheDevice(u"AB-12-CD"_s, u"77"_s, VehicleType::truck);
        auto truck = form(VehicleType::truck, plate, internal);
        // Numbers given at opening are looked up at once, without the pause that follows typing,
        // so the comparisons below need no advance of the clock.
        truck->start();
        QFETCH(QString, plateShown);
        QFETCH(QString, boardShown);
        QFETCH(VehicleNumberStatus, status);
        QFETCH(int, backendLookups);
        QCOMPARE(truck->plateText(), plateShown);
        QCOMPARE(truck->boardText(), boardShown);
        QCOMPARE(truck->status(), status);
        QCOMPARE(m_fleet->unitLookups, backendLookups);
    }

    // The company's truck that this device never saw is offered from the first characters of
    // its plate or board number, and is not called unknown meanwhile; choosing it fills both
    // fields.
    void aTruckTheDeviceNeverSawIsSuggestedWhileTyping_data()
    {
        // Each text goes into the plate field, the board number too: suggestions are matched
        // against both numbers of a unit, whichever field is typed in.
        QTest::addColumn<QString>("typed");
        QTest::newRow("plate's first characters") << u"12"_s;
        QTest::newRow("plate's first part") << u"12-BRN"_s;
        QTest::newRow("board number") << u"T10"_s;
    }
    void aTruckTheDeviceNeverSawIsSuggestedWhileTyping()
    {
        QFETCH(QString, typed);
        // Only the backend knows this truck; it is not recorded on the device. The plate comes
        // before the board number in the list, and the label "12-BRN-4 · T101" shows them in that
        // order.
        m_fleet->companyUnits = {VehicleUnit{.unitId = u"1"_s,
                                             .vehicleType = VehicleType::truck,
                                             .numbers = {u"12-BRN-4"_s, u"T101"_s},
                                             .lastKnownOrg = company}};
        auto truck = form(VehicleType::truck);
        truck->start();
        truck->typePlate(typed);
        m_clock->advance(VehicleNumberForm::suggestPause);
        QCOMPARE(truck->suggestionLabels(), QStringList{u"12-BRN-4 · T101"_s});
        // The look-up of the number as typed so far finds no unit, yet the number is not unknown.
        m_clock->advance(VehicleNumberForm::hydratePause - VehicleNumberForm::suggestPause);
        // Both pauses count from the typing, so advancing by their difference brings the clock to
        // exactly hydratePause. The default status means that no message is shown.
        QCOMPARE(truck->status(), VehicleNumberStatus{});
        // Submitting resolves the number without waiting for a pause, and must not call it unknown
        // either while the truck is on offer.
        truck->submitPlate();
        QCOMPARE(truck->status(), VehicleNumberStatus{});
        // A suggestion is chosen by its full label. Afterwards the list is emptied, as the choice
        // has been made.
        truck->chooseSuggestion(u"12-BRN-4 · T101"_s);
        QCOMPARE(truck->plateText(), u"12-BRN-4"_s);
        QCOMPARE(truck->boardText(), u"T101"_s);
        QVERIFY(truck->suggestionLabels().isEmpty());
    }

    void typingSuggestsThenResolvesAfterItsPauses()
    {
        knownOnTheDevice(u"AB-12-CD"_s, u"77"_s, VehicleType::truck);
        auto truck = form(VehicleType::truck);
        truck->start();
        // The second key restarts the pause. "A" is typed at 0 ms and "AB" at 100 ms; at 319 ms
        // there is still no suggestion, at 320 ms, which is 220 ms after "AB", there is one.
        truck->typePlate(u"A"_s);
        m_clock->advance(100ms);
        truck->typePlate(u"AB"_s);
        m_clock->advance(219ms);
        QVERIFY(truck->suggestionLabels().isEmpty());
        m_clock->advance(1ms);
        QCOMPARE(truck->suggestionLabels(), QStringList{u"AB-12-CD · 77"_s});
        // Two characters are too few to resolve.
        m_clock->advance(1s);
        QCOMPARE(truck->boardText(), QString());
        QCOMPARE(truck->status(), VehicleNumberStatus{});

        // Long enough to resolve, and it matches "AB-12-CD" without the hyphens. At 499 ms the
        // board field is still empty, at 500 ms the look-up runs and fills in "77".
        truck->typePlate(u"AB12CD"_s);
        m_clock->advance(499ms);
        QCOMPARE(truck->boardText(), QString());
        m_clock->advance(1ms);
        QCOMPARE(truck->boardText(), u"77"_s);
        QCOMPARE(truck->status(), ab12FromRegistry);
    }

    void aFoundUnitOverwritesTypedNumbersOnlyForAChassis_data()
    {
        QTest::addColumn<VehicleType>("type");
        QTest::addColumn<QString>("plateAfter");
        QTest::addColumn<QString>("boardAfter");
        // The found unit fills only empty fields of a truck, so "ab12cd" and "99" both stay
        // although the registry holds "AB-12-CD" and "77".
        QTest::newRow("truck keeps what was typed") << VehicleType::truck << u"ab12cd"_s << u"99"_s;
        QTest::newRow("chassis takes the unit's numbers")
            << VehicleType::chassis << u"AB-12-CD"_s << u"77"_s;
    }
    void aFoundUnitOverwritesTypedNumbersOnlyForAChassis()
    {
        QFETCH(VehicleType, type);
        knownOnTheDevice(u"AB-12-CD"_s, u"77"_s, type);
        auto unit = form(type);
        unit->start();
        // Contradicts the recorded "77" on purpose, so the outcome shows which of the two numbers
        // wins.
        unit->typeBoard(u"99"_s);
        unit->typePlate(u"ab12cd"_s);
        // Starts the look-up at once, so the clock need not be advanced past the typing pause.
        unit->submitPlate();
        QFETCH(QString, plateAfter);
        QFETCH(QString, boardAfter);
        QCOMPARE(unit->plateText(), plateAfter);
        QCOMPARE(unit->boardText(), boardAfter);
    }

    void aChosenSuggestionOverwritesTypedNumbers()
    {
        knownOnTheDevice(u"ZX-98-YW"_s, u"55"_s, VehicleType::truck);
        knownOnTheDevice(u"AB-12-CD"_s, u"77"_s, VehicleType::truck);
        auto truck = form(VehicleType::truck);
        truck->start();
        // "12" begins neither number of the recorded units but stands inside "AB-12-CD", so a
        // suggestion may match in the middle of a plate. "ZX-98-YW · 55" does not contain it and
        // is not offered.
        truck->typeBoard(u"12"_s);
        m_clock->advance(220ms);
        QCOMPARE(truck->suggestionLabels(), QStringList{u"AB-12-CD · 77"_s});
        truck->chooseSuggestion(u"ZX-98-YW · 55"_s); // not offered: ignored
        QCOMPARE(truck->boardText(), u"12"_s);
        // A chosen suggestion replaces typed text even on a truck, where a unit that was merely
        // looked up would have left "12" standing.
        truck->chooseSuggestion(u"AB-12-CD · 77"_s);
        QCOMPARE(truck->plateText(), u"AB-12-CD"_s);
        QCOMPARE(truck->boardText(), u"77"_s);
        QVERIFY(truck->suggestionLabels().isEmpty());
        QCOMPARE(truck->status(), ab12FromRegistry);
    }

    void recognisedNumbersAreLookedUp_data()
    {
        QTest::addColumn<VehicleType>("type");
        QTest::addColumn<bool>("board");
        QTest::addColumn<VehicleNumberStatus>("statusWhileLooking");
        QTest::newRow("truck plate")
            << VehicleType::truck << false
            << VehicleNumberStatus{.kind = Kind::plateReadLookingUp, .number = u"QQ999"_s};
        QTest::newRow("chassis plate")
            << VehicleType::chassis << false
            << VehicleNumberStatus{.kind = Kind::plateReadLookingUp, .number = u"QQ999"_s};
        QTest::newRow("board number")
            << VehicleType::truck << true
            << VehicleNumberStatus{.kind = Kind::boardReadLookingUp, .number = u"QQ999"_s};
    }
    void recognisedNumbersAreLookedUp()
    {
        QFETCH(VehicleType, type);
        QFETCH(bool, board);
        QFETCH(VehicleNumberStatus, statusWhileLooking);
        auto unit = form(type);
        unit->start();
        // Gathers the statuses in the order they are signalled. The first one is replaced within
        // the same call, so reading status() afterwards would show only the last.
        QList<VehicleNumberStatus> statuses;
        // Connected after start() and before the number is handed over, so the list holds just the
        // changes caused by the recognised number.
        connect(unit.get(), &VehicleNumberForm::statusChanged, this,
                [&statuses](const VehicleNumberStatus &status) { statuses.append(status); });
        if (board)
            unit->takeScannedBoard(u"QQ999"_s);
        else
            unit->takeRecognisedPlate(u"QQ999"_s);
        // The backend answers without delay, so both changes have happened by now: first the
        // number being looked up, then that it is not in the registry. The outer parentheses keep
        // the commas of the list from splitting the macro's arguments.
        QCOMPARE(statuses,
                 (QList<VehicleNumberStatus>{statusWhileLooking, {.kind = Kind::notInRegistry}}));
        QCOMPARE(m_fleet->unitLookups, 1);
        // A number that was not found stays in its field for the driver to keep or correct.
        QCOMPARE(board ? unit->boardText() : unit->plateText(), u"QQ999"_s);
    }

    void confirmingRecordsOnlyWithACompany_data()
    {
        QTest::addColumn<QString>("companyId");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("internal");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("saved");
        // The spaces and lower case are there to be cleaned: " ab-1 " and " k7 " come out as
        // "AB-1" and "K7".
        QTest::newRow("with a company") << company << u" ab-1 "_s << u" k7 "_s << true << 1;
        // The dialog still gets its answer; only the saving to the backend is skipped.
        QTest::newRow("without a company") << QString() << u"ab-1"_s << u"k7"_s << true << 0;
        // A blank plate gives no result even with a board number, so a truck cannot be confirmed
        // by board number alone.
        QTest::newRow("board number only") << company << u"  "_s << u"k7"_s << false << 0;
    }
    void confirmingRecordsOnlyWithACompany()
    {
        QFETCH(QString, companyId);
        QFETCH(QString, plate);
        QFETCH(QString, internal);
        QFETCH(bool, answered);
        QFETCH(int, saved);
        auto truck = form(VehicleType::truck, plate, internal, companyId);
        // The form was never started: the result is worked out from the numbers given at setup and
        // depends on no look-up.
        const std::optional<TakeTruckResult> result = truck->result();
        QCOMPARE(result.has_value(), answered);
        // Without a result there is nothing to confirm, so record() is left out and the saved
        // count has to stay at zero.
        if (answered) {
            QCoro::waitFor(truck->record());
            QCOMPARE(*result, (TakeTruckResult{.plate = u"AB-1"_s, .internal = u"K7"_s}));
        }
        QCOMPARE(m_fleet->saved.size(), saved);
    }

    void theNewestLookUpWins()
    {
        knownOnTheDevice(u"AB-12-CD"_s, u"77"_s, VehicleType::chassis);
        auto chassis = form(VehicleType::chassis);
        chassis->start();
        // The backend's answer on the unknown number comes after the device's on the known one.
        m_fleet->answerDelay = 1s;
        // Returns while its look-up is still waiting for the backend, so the next plate arrives
        // with an older look-up open.
        chassis->takeRecognisedPlate(u"QQ999"_s);
        chassis->takeRecognisedPlate(u"AB-12-CD"_s);
        QCOMPARE(chassis->status(), ab12FromRegistry);
        // Lets the late answer on "QQ999" arrive. It has to be dropped, or it would turn the
        // status of the known plate into notInRegistry.
        m_clock->advance(1s);
        // Only the first plate reached the backend; "AB-12-CD" was answered by the device.
        QCOMPARE(m_fleet->unitLookups, 1);
        QCOMPARE(chassis->status(), ab12FromRegistry);
        QCOMPARE(chassis->plateText(), u"AB-12-CD"_s);
    }

    // How the board number came, then how the plate changes, and the board number left.
    void aNewPlateKeepsOnlyABoardNumberTheDriverGave_data()
    {
        QTest::addColumn<BoardGiven>("given");
        QTest::addColumn<PlateChange>("change");
        QTest::addColumn<QString>("boardAfter");
        QTest::newRow("the rig's, plate typed")
            << BoardGiven::opened << PlateChange::typed << QString();
        QTest::newRow("from the registry, plate typed")
            << BoardGiven::registry << PlateChange::typed << QString();
        QTest::newRow("from the registry, plate read")
            << BoardGiven::registry << PlateChange::read << QString();
        QTest::newRow("read beside the plate, plate read")
            << BoardGiven::besidePlate << PlateChange::read << QString();
        // The board number belongs to the plate it was read with, so reading that same plate again
        // gives no reason to drop it.
        QTest::newRow("read beside the plate, the same plate read")
            << BoardGiven::besidePlate << PlateChange::sameRead << u"K7"_s;
        // The typed text stays in the field as written and becomes "K 12-345" only in the pair
        // that is recorded.
        QTest::newRow("typed by the driver, plate typed")
            << BoardGiven::typed << PlateChange::typed << u"k 12-345"_s;
        QTest::newRow("typed by the driver, plate read")
            << BoardGiven::typed << PlateChange::read << u"k 12-345"_s;
        QTest::newRow("scanned on its own, plate typed")
            << BoardGiven::scanned << PlateChange::typed << u"K7"_s;
        // Clearing the field ends the driver's claim on it, so whatever fills it next goes with
        // the plate again.
        QTest::newRow("typed then cleared, plate typed")
            << BoardGiven::typedThenCleared << PlateChange::typed << QString();
    }
    void aNewPlateKeepsOnlyABoardNumberTheDriverGave()
    {
        QFETCH(BoardGiven, given);
        QFETCH(PlateChange, change);
        QFETCH(QString, boardAfter);
        knownOnTheDevice(u"AB-12-CD"_s, u"77"_s, VehicleType::truck);
        const bool opened = given == BoardGiven::opened;
        auto truck = form(VehicleType::truck, opened ? u"AB-12-CD"_s : QString(),
                          opened ? u"77"_s : QString());
        truck->start();
        switch (given) {
        case BoardGiven::opened:
            break;
        case BoardGiven::registry:
            // The board number is not given here; the registry fills it in from the recorded unit.
            truck->takeRecognisedPlate(u"AB-12-CD"_s);
            QCOMPARE(truck->boardText(), u"77"_s);
            break;
        case BoardGiven::besidePlate:
            // "QQ-1" is not recorded, so the registry has no board number for it and "K7" can only
            // come from the photo.
            truck->takeRecognisedPlate(u"QQ-1"_s);
            truck->takeBoardBesidePlate(u"K7"_s);
            break;
        case BoardGiven::typed:
            truck->typeBoard(u"k 12-345"_s);
            break;
        case BoardGiven::scanned:
            truck->takeScannedBoard(u"K7"_s);
            break;
        case BoardGiven::typedThenCleared:
            truck->typeBoard(u"k 12-345"_s);
            truck->typeBoard(QString());
            // The cleared field takes "K7" from the photo. As that is not the driver's number, the
            // new plate below empties the field.
            truck->takeBoardBesidePlate(u"K7"_s);
            break;
        }

        // For sameRead the form is given back its own plate text, so only the repeated reading is
        // tested and not a different spelling.
        if (change == PlateChange::typed)
            truck->typePlate(u"NB-01-XX"_s);
        else
            truck->takeRecognisedPlate(change == PlateChange::read ? u"NB-01-XX"_s
                                                                   : truck->plateText());
        // A typed plate is resolved only after this pause. "NB-01-XX" is unknown, so the look-up
        // adds no board number and what remains is what the form itself kept.
        m_clock->advance(VehicleNumberForm::hydratePause);
        QCOMPARE(truck->boardText(), boardAfter);
        // The dropped or kept board number has to reach the backend too, not just the field. A
        // pair is sent even when the board number is empty, so last() has an entry to read.
        QCoro::waitFor(truck->record());
        QCOMPARE(m_fleet->saved.last().plate, truck->plateText().toUpper());
        QCOMPARE(m_fleet->saved.last().internal, boardAfter.toUpper());
    }

    void photosOfChassisAndContainerGrow_data()
    {
        QTest::addColumn<QList<CargoOcrMultiResult>>("scans");
        QTest::addColumn<ChassisPhotoCargo>("cargo");

        // Carries a field of each sort: plate, container, seal and markings. The plate does not
        // appear in the expected cargo, which holds only what goes along with the chassis.
        const CargoOcrMultiResult both
            = withMarkings(photoScan({{CargoFieldKind::chassis, u"AB-123-C"_s},
                                      {CargoFieldKind::container, u"MSKU1234565"_s},
                                      {CargoFieldKind::seal, u"S1234"_s}}),
                           u"22G1"_s, u"2200"_s);
        const ChassisPhotoCargo fromBoth{.photoPath = u"/photos/rig.jpg"_s,
                                         .container = u"MSKU1234565"_s,
                                         .seal = u"S1234"_s,
                                         .containerType = u"22G1"_s,
                                         .tareKg = u"2200"_s};
        QTest::newRow("plate and container") << QList{both} << fromBoth;

        const CargoOcrMultiResult plateOnly
            = photoScan({{CargoFieldKind::chassis, u"AB-123-C"_s}}, u"/photos/plate.jpg"_s);
        QTest::newRow("plate only: the photo, no container")
            << QList{plateOnly} << ChassisPhotoCargo{.photoPath = u"/photos/plate.jpg"_s};
        // The photo path follows the latest photo while the container, seal and markings stay from
        // the earlier one, so the path may point to a photo that does not show the container.
        ChassisPhotoCargo keptFromBoth = fromBoth;
        keptFromBoth.photoPath = u"/photos/plate.jpg"_s;
        QTest::newRow("a later photo without a container keeps the container")
            << QList{both, plateOnly} << keptFromBoth;

        // Has a container and a tare but neither seal nor type. What was not read keeps its
        // earlier value, so "S1234" and "22G1" stay while the tare goes from "2200" to "3900".
        CargoOcrMultiResult noSeal = photoScan({{CargoFieldKind::container, u"TGHU7654321"_s}});
        noSeal.tareKg = u"3900"_s;
        QTest::newRow("a later container without a seal keeps the seal")
            << QList{both, noSeal}
            << ChassisPhotoCargo{.photoPath = u"/photos/rig.jpg"_s,
                                 .container = u"TGHU7654321"_s,
                                 .seal = u"S1234"_s,
                                 .containerType = u"22G1"_s,
                                 .tareKg = u"3900"_s};
        // Differs from the scan before only in that the type is set, to an empty text. A set
        // marking counts as read and replaces "22G1", whereas an unset one would have kept it.
        CargoOcrMultiResult emptyType = noSeal;
        emptyType.containerType = QString();
        QTest::newRow("a marking read empty replaces the one before")
            << QList{both, emptyType}
            << ChassisPhotoCargo{.photoPath = u"/photos/rig.jpg"_s,
                                 .container = u"TGHU7654321"_s,
                                 .seal = u"S1234"_s,
                                 .tareKg = u"3900"_s};
        // The path is trimmed before it is kept, so two spaces leave the same as no path at all.
        CargoOcrMultiResult noPath = both;
        noPath.imagePath = u"  "_s;
        QTest::newRow("a blank path keeps no path")
            << QList{noPath}
            << ChassisPhotoCargo{.container = u"MSKU1234565"_s,
                                 .seal = u"S1234"_s,
                                 .containerType = u"22G1"_s,
                                 .tareKg = u"2200"_s};
    }
    void photosOfChassisAndContainerGrow()
    {
        QFETCH(QList<CargoOcrMultiResult>, scans);
        QFETCH(ChassisPhotoCargo, cargo);
        // Starts from empty cargo and feeds the scans in order. withScan() returns the merged
        // cargo, so its result has to be assigned back or the scan would be lost.
        ChassisPhotoCargo kept;
        for (const CargoOcrMultiResult &scan : scans)
            kept = kept.withScan(scan);
        QCOMPARE(kept, cargo);
    }

    void theContainerGoesWithTheChassisOnlyWhenKept()
    {
        CoupleChassisForm chassis({.companyId = company, .updatedBy = driverPhone},
                                  {*m_registry, *m_clock});
        chassis.numbers().start();
        CargoOcrMultiResult scan = photoScan({{CargoFieldKind::chassis, u"AB-123-C"_s},
                                              {CargoFieldKind::container, u"MSKU1234565"_s},
                                              {CargoFieldKind::seal, u"S1234"_s}});
        // These three are set by hand because withMarkings() covers only type and tare.
        scan.maxGrossKg = u"30480"_s;
        scan.payloadKg = u"28280"_s;
        scan.cubatureM3 = u"33,2"_s;
        // Taking the scan announces the container found. The plate is handed over separately
        // below, and the outcome of its look-up then replaces this status.
        chassis.takeScan(withMarkings(scan, u"22G1"_s, u"2200"_s));
        QCOMPARE(chassis.numbers().status(),
                 (VehicleNumberStatus{.kind = Kind::containerReadWithChassis,
                                      .number = u"MSKU1234565"_s}));
        QCOMPARE(chassis.keepContainerTitle(), u"Контейнер з фото: MSKU1234565 — зберегти разом"_s);
        chassis.numbers().takeRecognisedPlate(u"AB-123-C"_s);
        QCOMPARE(chassis.numbers().status(), VehicleNumberStatus{.kind = Kind::notInRegistry});

        // The volume keeps its comma here, "33,2", unlike in the container pickup report, which
        // turns it into a point.
        const CoupleChassisResult kept{.plate = u"AB-123-C"_s,
                                       .ocrPhotoPath = u"/photos/rig.jpg"_s,
                                       .container = u"MSKU1234565"_s,
                                       .seal = u"S1234"_s,
                                       .containerType = u"22G1"_s,
                                       .tareKg = u"2200"_s,
                                       .maxGrossKg = u"30480"_s,
                                       .payloadKg = u"28280"_s,
                                       .volumeM3 = u"33,2"_s};
        QCOMPARE(chassis.result(), std::optional(kept));
        // Drops the container with its seal, markings and weights from the result. The photo path
        // stays, since the photo was taken of the chassis as well.
        chassis.setKeepContainer(false);
        QCOMPARE(chassis.result(),
                 std::optional(CoupleChassisResult{.plate = u"AB-123-C"_s,
                                                   .ocrPhotoPath = u"/photos/rig.jpg"_s}));

        // A unit found for the numbers keeps the photo's container again.
        knownOnTheDevice(u"AB-123-C"_s, u"K7"_s, VehicleType::chassis);
        // The chassis has been recorded only now, so this look-up succeeds where the one above
        // failed. It fills in the board number "K7" and also undoes the earlier choice not to keep
        // the container.
        chassis.numbers().submitPlate();
        QVERIFY(chassis.cargo().keepContainer);
        QCOMPARE(chassis.result()->internal, u"K7"_s);
    }

    void anExteriorScanFillsTheFirstRowOnlyWhenEmpty_data()
    {
        QTest::addColumn<QStringList>("rowsBefore");
        QTest::addColumn<int>("scannedRow");
        QTest::addColumn<QStringList>("rowsAfter");
        const QString read = u"MSKU1234565"_s;
        QTest::newRow("first row, empty") << QStringList{QString()} << 0 << QStringList{read};
        // The number lands in both rows: the first takes it because it is empty, the second
        // because it is the row that was scanned.
        QTest::newRow("second row, first empty")
            << QStringList{QString(), QString()} << 1 << QStringList{read, read};
        QTest::newRow("second row, first blank")
            << QStringList{u"  "_s, QString()} << 1 << QStringList{read, read};
        // The typed number stays as written, lower case included; it is cleaned only in the
        // report.
        QTest::newRow("second row, first typed")
            << QStringList{u"tghu7654321"_s, QString()} << 1 << QStringList{u"tghu7654321"_s, read};
        QTest::newRow("third row, first typed, second typed")
            << QStringList{u"TGHU7654321"_s, u"ABCU1234560"_s, QString()} << 2
            << QStringList{u"TGHU7654321"_s, u"ABCU1234560"_s, read};
        // The driver asked that very row to be read.
        QTest::newRow("first row, typed")
            << QStringList{u"TGHU7654321"_s} << 0 << QStringList{read};
    }
    void anExteriorScanFillsTheFirstRowOnlyWhenEmpty()
    {
        QFETCH(QStringList, rowsBefore);
        QFETCH(int, scannedRow);
        QFETCH(QStringList, rowsAfter);
        // The first row comes from the constructor; further rows have to be added before they can
        // be typed into, so the loop starts at 1.
        ContainerPickupForm form(rowsBefore.first(), {});
        for (qsizetype row = 1; row < rowsBefore.size(); ++row) {
            form.addContainer();
            form.typeContainer(row, rowsBefore.at(row));
        }
        const CargoOcrMultiResult scan = photoScan({{CargoFieldKind::container, u"MSKU1234565"_s}});
        // Reading a row takes two calls. This one is not told the row: it sets photo and status
        // and fills the first container if that is blank. The next one writes the number into the
        // scanned row whatever stands there, which is how a typed first row gets replaced when it
        // is scanned itself.
        form.takeRowScan(CargoFieldKind::container, scan);
        form.takeRowValue(CargoFieldKind::container, scannedRow, u"MSKU1234565"_s);
        QCOMPARE(form.containers(), rowsAfter);
        QCOMPARE(form.exteriorPhoto(), u"/photos/rig.jpg"_s);
        QCOMPARE(form.status(), u"OCR: MSKU1234565"_s);
    }

    void anExteriorScanSpreadsOverTheForm_data()
    {
        QTest::addColumn<CargoOcrMultiResult>("scan");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("chassisPlate");
        QTest::addColumn<QString>("chassisBoard");

        // The base for the fuller scan below. Its status shows the order of the parts, and a part
        // that was not read is left out along with its label.
        const CargoOcrMultiResult door = withMarkings(
            photoScan({{CargoFieldKind::container, u"MSKU1234565"_s}}), u"22G1"_s, u"2200"_s);
        QTest::newRow("container, type and tare")
            << door << u"OCR: MSKU1234565 · тип 22G1 · тара 2200 кг"_s << false << QString()
            << QString();
        CargoOcrMultiResult all = door;
        all.maxGrossKg = u"30480"_s;
        all.payloadKg = u"28280"_s;
        all.cubatureM3 = u"33.2"_s;
        all.results.insert(CargoFieldKind::chassis, {.value = u"AB-123-C"_s});
        // Must not show up anywhere: the truck plate is used for the chassis only when no chassis
        // plate was read.
        all.results.insert(CargoFieldKind::truck, {.value = u"XY-999-Z"_s});
        all.internalNumber = u"K7"_s;
        QTest::newRow("everything")
            << all
            << u"OCR: MSKU1234565 · тип 22G1 · тара 2200 кг · max gross 30480 · payload 28280 · "
               "33.2 m³ · шасі AB-123-C"_s
            << true << u"AB-123-C"_s << u"K7"_s;
        CargoOcrMultiResult truckOnly = photoScan({{CargoFieldKind::truck, u"XY-999-Z"_s}});
        QTest::newRow("a truck plate stands in for the chassis")
            << truckOnly << u"OCR: шасі XY-999-Z"_s << true << u"XY-999-Z"_s << QString();
        // No field was read, so the status is empty, yet the board number is enough to link the
        // chassis.
        CargoOcrMultiResult boardOnly = photoScan({});
        boardOnly.internalNumber = u"K7"_s;
        QTest::newRow("a board number alone links the chassis")
            << boardOnly << QString() << true << QString() << u"K7"_s;
        QTest::newRow("nothing") << photoScan({}) << QString() << false << QString() << QString();
    }
    void anExteriorScanSpreadsOverTheForm()
    {
        QFETCH(CargoOcrMultiResult, scan);
        QFETCH(QString, status);
        QFETCH(bool, linked);
        QFETCH(QString, chassisPlate);
        QFETCH(QString, chassisBoard);
        ContainerPickupForm form({}, {});
        // Set beforehand so that the rows expecting an empty status prove the scan replaced the
        // old text rather than left it.
        form.setStatus(u"Фото не обрано"_s);
        form.takeRowScan(CargoFieldKind::container, scan);
        QCOMPARE(form.status(), status);
        QCOMPARE(form.linksChassis(), linked);
        QCOMPARE(form.text(ContainerPickupForm::Field::chassisPlate), chassisPlate);
        QCOMPARE(form.text(ContainerPickupForm::Field::chassisBoard), chassisBoard);
        // A marking that was not read leaves its field empty on this fresh form, hence the
        // fallback to an empty string.
        QCOMPARE(form.text(ContainerPickupForm::Field::containerType),
                 scan.containerType.value_or(QString()));
        QCOMPARE(form.text(ContainerPickupForm::Field::tareKg), scan.tareKg.value_or(QString()));
    }

    void aNewChassisPlateDropsABoardNumberTheDriverDidNotType_data()
    {
        QTest::addColumn<bool>("typedBoard");
        QTest::addColumn<bool>("typedPlate");
        QTest::addColumn<QString>("secondPlate");
        QTest::addColumn<QString>("boardAfter");
        QTest::newRow("read board, other plate read")
            << false << false << u"XY-999-Z"_s << QString();
        // Reading the same plate again does not mean another chassis, so the board number read
        // with it stays.
        QTest::newRow("read board, same plate read") << false << false << u"AB-123-C"_s << u"K7"_s;
        QTest::newRow("read board, other plate typed")
            << false << true << u"XY-999-Z"_s << QString();
        QTest::newRow("typed board, other plate read")
            << true << false << u"XY-999-Z"_s << u"B55"_s;
        QTest::newRow("typed board, other plate typed")
            << true << true << u"XY-999-Z"_s << u"B55"_s;
    }
    void aNewChassisPlateDropsABoardNumberTheDriverDidNotType()
    {
        QFETCH(bool, typedBoard);
        QFETCH(bool, typedPlate);
        QFETCH(QString, secondPlate);
        QFETCH(QString, boardAfter);
        ContainerPickupForm form({}, {});
        CargoOcrMultiResult first = photoScan({{CargoFieldKind::chassis, u"AB-123-C"_s}});
        // The first photo gives both plate and board number, which ties "K7" to "AB-123-C" until
        // the driver types a number of their own.
        first.internalNumber = u"K7"_s;
        form.takeRowScan(CargoFieldKind::container, first);
        // Typing over the number that was read makes it the driver's, so "B55" outlives the change
        // of plate where "K7" would not.
        if (typedBoard)
            form.typeText(ContainerPickupForm::Field::chassisBoard, u"B55"_s);
        // The second photo has no board number, so whatever is in the field afterwards was kept
        // from before and not read anew.
        if (typedPlate)
            form.typeText(ContainerPickupForm::Field::chassisPlate, secondPlate);
        else
            form.takeRowScan(CargoFieldKind::container,
                             photoScan({{CargoFieldKind::chassis, secondPlate}}));
        QCOMPARE(form.text(ContainerPickupForm::Field::chassisBoard), boardAfter);
    }

    void aSealScanSaysWhatItRead()
    {
        ContainerPickupForm form({}, {});
        // Gives a second row, so that the scan can go to row 1 and show that row 0 stays empty:
        // unlike a container, a seal is not copied to the first row.
        form.addSeal();
        form.takeRowScan(CargoFieldKind::seal,
                         photoScan({{CargoFieldKind::seal, u"S1234"_s}}, u" /photos/seal.jpg "_s));
        form.takeRowValue(CargoFieldKind::seal, 1, u"S1234"_s);
        QCOMPARE(form.seals(), (QStringList{QString(), u"S1234"_s}));
        QCOMPARE(form.status(), u"OCR: S1234"_s);
        // The path came with spaces around it and is kept trimmed.
        QCOMPARE(form.sealPhoto(), u"/photos/seal.jpg"_s);
        QCOMPARE(form.exteriorPhoto(), QString());
        // A seal photo is no exterior photo: it spreads nothing.
        QVERIFY(form.containers().first().isEmpty());
    }

    void theReportCleansWhatWasTyped_data()
    {
        QTest::addColumn<QStringList>("containers");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<std::optional<ContainerPickupResult>>("report");

        // Rows that are empty or blank count as no container, and without one there is no report,
        // however much else has been filled in.
        QTest::newRow("no container")
            << QStringList{QString(), u" "_s} << true << std::optional<ContainerPickupResult>();
        // The cleaned form of what the test below types. Numbers are put in upper case, while the
        // damage text is only trimmed.
        const ContainerPickupResult base{.containers = u"ABCU1234565"_s,
                                         .seals = u"S1, S2"_s,
                                         .damageText = u"dent left"_s,
                                         .hasDamage = true,
                                         .exteriorPhotoPath = u"/photos/door.jpg"_s,
                                         .damagePhotoPath = u"/photos/dent.jpg"_s,
                                         .containerType = u"22G1"_s,
                                         .tareKg = u"12300"_s,
                                         .maxGrossKg = u"30480"_s,
                                         .payloadKg = u"28280"_s,
                                         .volumeM3 = u"33.2"_s,
                                         .chassisPlate = u"AB-123-C"_s,
                                         .chassisInternal = u"K7"_s};
        QTest::newRow("one container, second row empty")
            << QStringList{u"abcu1234565"_s, QString()} << true << std::optional(base);
        ContainerPickupResult two = base;
        two.containers = u"ABCU1234565, TGHU7654321"_s;
        QTest::newRow("two containers")
            << QStringList{u" abcu1234565"_s, u"tghu7654321 "_s} << true << std::optional(two);
        // The chassis fields are still typed in for this row; the report has to leave them out
        // because the link is off.
        ContainerPickupResult unlinked = base;
        unlinked.chassisPlate.clear();
        unlinked.chassisInternal.clear();
        QTest::newRow("chassis unlinked")
            << QStringList{u"abcu1234565"_s} << false << std::optional(unlinked);
    }
    void theReportCleansWhatWasTyped()
    {
        using Field = ContainerPickupForm::Field;
        QFETCH(QStringList, containers);
        QFETCH(bool, linked);
        QFETCH(std::optional<ContainerPickupResult>, report);
        ContainerPickupForm form(containers.first(), u"s1"_s);
        for (qsizetype row = 1; row < containers.size(); ++row) {
            form.addContainer();
            form.typeContainer(row, containers.at(row));
        }
        // Makes three seal rows with "s1" from the constructor, and row 1 is left empty. The
        // report skips it: "s1", "" and " s2 " become "S1, S2" with no gap between.
        form.addSeal();
        form.addSeal();
        form.typeSeal(2, u" s2 "_s);
        form.typeText(Field::containerType, u" 22g1 "_s);
        // Weights are reduced to their digits: "12 300 kg" gives "12300", and in "30.480" the
        // point separates thousands, giving "30480".
        form.typeText(Field::tareKg, u"12 300 kg"_s);
        form.typeText(Field::maxGrossKg, u"30.480"_s);
        form.typeText(Field::payloadKg, u"28280"_s);
        // Here the comma is a decimal sign, so the volume becomes "33.2". Cleaning it like a
        // weight would make it 332.
        form.typeText(Field::cubatureM3, u" 33,2 "_s);
        form.typeText(Field::chassisPlate, u"ab-123-c"_s);
        form.typeText(Field::chassisBoard, u"k7"_s);
        // Follows the chassis fields, so both hold a value when the link is switched off, and
        // their absence from the report is due to the link alone.
        form.setLinkChassis(linked);
        form.typeText(Field::damageText, u" dent left "_s);
        // A photo taken without a scan: it sets the exterior path and brings no number to any row.
        form.takeRowPhoto(CargoFieldKind::container, u"/photos/door.jpg"_s);
        form.takeDamagePhoto(u"/photos/dent.jpg"_s);
        form.setHasDamage(true);
        QCOMPARE(form.result(), report);
    }

    void theReportsPhotosAreThoseTaken_data()
    {
        QTest::addColumn<ContainerPickupResult>("report");
        QTest::addColumn<QStringList>("photos");
        QTest::newRow("none") << ContainerPickupResult{} << QStringList{};
        // Photos that were not taken are left out rather than listed as empty paths, so the place
        // in the list does not tell which photo it is.
        QTest::newRow("seal photo only")
            << ContainerPickupResult{.secondPhotoPath = u"/s.jpg"_s} << QStringList{u"/s.jpg"_s};
        QTest::newRow("all three, in order")
            << ContainerPickupResult{.exteriorPhotoPath = u"/e.jpg"_s,
                                     .secondPhotoPath = u"/s.jpg"_s,
                                     .damagePhotoPath = u"/d.jpg"_s}
            << QStringList{u"/e.jpg"_s, u"/s.jpg"_s, u"/d.jpg"_s};
        // The list goes by the paths alone, so a damage photo is still reported when hasDamage is
        // false.
        QTest::newRow("a damage photo after the box was unticked")
            << ContainerPickupResult{.hasDamage = false, .damagePhotoPath = u"/d.jpg"_s}
            << QStringList{u"/d.jpg"_s};
    }
    void theReportsPhotosAreThoseTaken()
    {
        QFETCH(ContainerPickupResult, report);
        QFETCH(QStringList, photos);
        QCOMPARE(report.reportPhotoPaths(), photos);
    }
};

// Starts the tests with a QCoreApplication, which needs no display and still provides the event
// loop that QCoro::waitFor uses. The moc output is included below because the class with Q_OBJECT
// is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRigDialogForms)
#include "tst_rig_dialog_forms.moc"
