/*
 * Drives a plate and board number editor by typing, submitting, choosing and scanning, and checks
 * its texts, its status line, its changed() signals and the pairs that reach the backend. The
 * editor asks the registry, which finds a unit on the device or through SlowFleet, and recorded
 * pairs end up in SlowFleet::saved. Nothing waits in real time: editor, registry and fleet share
 * one VirtualClock, so pauses and late answers pass only when a test calls advance(). Without an
 * answer delay a submit is finished when the call returns, which is why some tests check the
 * result at once.
 */
#include "core/cargo/vehicle_unit_editor.h"
#include "core/vehicles/vehicle_registry_service.h"
#include "memory_preference_store.h"
#include "services/backend/data_sender.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString company = u"brenmoor"_s;
const QString driverPhone = u"31633333333"_s;

// A backend that knows some trucks and answers every unit look-up after a delay on the test's
// clock; it keeps the pairs it is sent.
class SlowFleet final : public NeutralDataSender
{
public:
    explicit SlowFleet(Clock &clock)
        : m_clock(clock)
    {
    }

    QList<VehicleUnit> units;
    // At zero the look-up never suspends and its answer is ready at once; above zero a test must
    // advance the clock at least this far to get one.
    std::chrono::milliseconds answerDelay{0};
    // In the order sent, so last() is the newest pair.
    QList<VehiclePair> saved;

    QCoro::Task<ReadResult<std::optional<VehicleUnit>>> lookupVehicleUnit(QString number,
                                                                          VehicleType type) override
    {
        // The units are searched only after the pause, so the answer reflects the list as it
        // stands when the delay ends. The number is a by-value parameter and therefore lives in
        // the coroutine across the suspension.
        if (answerDelay > 0ms) {
            auto pause = m_clock.sleep(answerDelay);
            co_await pause;
        }
        // Plate and board number are found the same way, since both stand in the unit's numbers:
        // AB-12-CD and 77 lead to the same truck.
        const auto known = std::ranges::find_if(units, [&](const VehicleUnit &unit) {
            return unit.vehicleType == type && unit.containsNumber(number);
        });
        if (known == units.cend())
            co_return std::nullopt;
        co_return std::optional(*known);
    }
    QCoro::Task<bool> saveVehiclePair(VehiclePair pair) override
    {
        saved.append(pair);
        co_return true;
    }

private:
    // Not owned; it must outlive the fleet and any look-up still sleeping on it.
    Clock &m_clock;
};

// The vehicle type is left at its default. Tests that put these units into the fleet expect a
// truck look-up to find them, so that default has to be truck.
const VehicleUnit ab12{.unitId = u"ab"_s, .numbers = {u"AB-12-CD"_s, u"77"_s}};
const VehicleUnit zx98{.unitId = u"zx"_s, .numbers = {u"ZX-98-YW"_s, u"55"_s}};

enum class Field { plate, board };

} // namespace

// Lets QTest::addColumn and QFETCH carry a Field. The macro specialises a Qt template, so it has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Field)

// The plate and board number of one truck as the driver enters them, over the vehicle registry
// on an in-memory store and a backend double, in virtual time: what is asked after which pause,
// what an answer fills in, which answer counts, and what is recorded.
class TestVehicleUnitEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<MemoryPreferenceStore> m_preferences;
    std::unique_ptr<SlowFleet> m_fleet;
    std::unique_ptr<VehicleRegistryService> m_registry;
    // Declared after everything it uses: members are destroyed in reverse order, so the editor
    // goes first even where cleanup() has not reset it.
    std::unique_ptr<VehicleUnitEditor> m_editor;

    // Units the device has seen, so that the registry knows and offers them without the backend.
    void knownOnTheDevice(const QList<VehicleUnit> &units)
    {
        for (const VehicleUnit &unit : units)
            QCoro::waitFor(m_registry->persistIfComplete(company, unit.primaryInternal(),
                                                         unit.primaryPlate(), VehicleType::truck,
                                                         driverPhone));
        // Drops whatever the registry sent to the fleet while storing the units, so that a test
        // counts only the pairs recorded afterwards.
        m_fleet->saved.clear();
    }
    // The driver types the text one key at a time, a tenth of a second apart.
    void typeKeys(Field field, const QString &text)
    {
        // Each call passes the whole text so far, as an input field would: "ab" arrives as "a",
        // then "ab".
        for (qsizetype length = 1; length <= text.size(); ++length) {
            if (field == Field::plate)
                m_editor->typePlate(text.left(length));
            else
                m_editor->typeBoard(text.left(length));
            // The clock also moves after the last key, which callers must subtract from the pause
            // they want.
            m_clock->advance(100ms);
        }
    }

private Q_SLOTS:
    void init()
    {
        // Built from the bottom up, since each object takes references to those before it. A fresh
        // set for each data row keeps units, pairs and timers from leaking into the next.
        m_clock = std::make_unique<VirtualClock>();
        m_preferences = std::make_unique<MemoryPreferenceStore>();
        m_fleet = std::make_unique<SlowFleet>(*m_clock);
        m_registry = std::make_unique<VehicleRegistryService>(*m_preferences, *m_fleet, *m_clock);
        m_editor = std::make_unique<VehicleUnitEditor>(
            VehicleUnitEditor::Setup{
                .vehicleType = VehicleType::truck, .companyId = company, .updatedBy = driverPhone},
            VehicleUnitEditor::Services{*m_registry, *m_clock});
    }
    // Timers go before their clock.
    void cleanup()
    {
        // The preferences are left out here: init() replaces them, and by then the registry that
        // used them is gone.
        m_editor.reset();
        m_registry.reset();
        m_fleet.reset();
        m_clock.reset();
    }

    void thePauseAfterTheLastKeyDecidesWhatIsAsked_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("offered");
        const QString found = u"✓ З бази: AB-12-CD · борт 77"_s;
        QTest::newRow("two characters are offered, not looked up")
            << Field::plate << u"ab"_s << 500 << QString()
            << QStringList{u"AB-12-CD · 77"_s, u"AB-44-XY"_s};
        QTest::newRow("a whole plate is looked up")
            << Field::plate << u"ab-12-cd"_s << 500 << found << QStringList{u"AB-12-CD · 77"_s};
        // Eight keys take 700 ms from first to last, so 1100 ms have passed since the first one by
        // the time of the check. That no look-up has run shows that each key restarts the pause.
        QTest::newRow("not before the pause is over")
            << Field::plate << u"ab-12-cd"_s << 400 << QString() << QStringList{u"AB-12-CD · 77"_s};
        // At 120 ms there are no offers yet, while the row above has them at 400 ms without a
        // look-up: offers and look-ups run on separate pauses.
        QTest::newRow("offers wait for their own pause")
            << Field::plate << u"ab"_s << 120 << QString() << QStringList();
        // Two seconds is well past the pause that starts a plate look-up, yet the status stays
        // empty: a typed board number needs submitBoard() to be looked up.
        QTest::newRow("a typed board number is only offered")
            << Field::board << u"77"_s << 2000 << QString() << QStringList{u"AB-12-CD · 77"_s};
    }
    void thePauseAfterTheLastKeyDecidesWhatIsAsked()
    {
        QFETCH(Field, field);
        QFETCH(QString, typed);
        QFETCH(int, pauseMs);
        QFETCH(QString, status);
        QFETCH(QStringList, offered);
        knownOnTheDevice({ab12, VehicleUnit{.unitId = u"xy"_s, .numbers = {u"AB-44-XY"_s}}});

        // For a pause of 500 ms, typeKeys() has already used 100 after the last key, so the clock
        // moves on by the remaining 400.
        typeKeys(field, typed);
        // The last key was a tenth of a second ago.
        m_clock->advance(std::chrono::milliseconds(pauseMs) - 100ms);

        QCOMPARE(m_editor->status(), status);
        QCOMPARE(m_editor->suggestionLabels(), offered);
    }

    void aFoundUnitFillsOnlyWhatIsBlank_data()
    {
        QTest::addColumn<bool>("onTheDevice");
        QTest::addColumn<QString>("typedBoard");
        QTest::addColumn<QString>("submittedPlate");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("board");
        for (const bool onTheDevice : {true, false}) {
            const QByteArray where = onTheDevice ? "on the device" : "in the backend";
            QTest::addRow("plate, %s", where.constData())
                << onTheDevice << QString() << u"AB-12-CD"_s << u"AB-12-CD"_s << u"77"_s;
            QTest::addRow("board, %s", where.constData())
                << onTheDevice << u"77"_s << QString() << u"AB-12-CD"_s << u"77"_s;
            // The typed 99 wins over the unit's 77, both in the field and in the recorded pair,
            // while the status still names the unit as it was found.
            QTest::addRow("plate beside a typed board, %s", where.constData())
                << onTheDevice << u"99"_s << u"AB-12-CD"_s << u"AB-12-CD"_s << u"99"_s;
        }
    }
    void aFoundUnitFillsOnlyWhatIsBlank()
    {
        QFETCH(bool, onTheDevice);
        QFETCH(QString, typedBoard);
        QFETCH(QString, submittedPlate);
        QFETCH(QString, plate);
        QFETCH(QString, board);
        if (onTheDevice)
            knownOnTheDevice({ab12});
        else
            m_fleet->units = {ab12};
        // Created after the units are set up, so it counts only what the steps below emit.
        QSignalSpy changed(m_editor.get(), &VehicleUnitEditor::changed);

        qsizetype keys = 0;
        if (!typedBoard.isEmpty()) {
            m_editor->typeBoard(typedBoard);
            ++keys;
        }
        // An empty submittedPlate marks the rows that submit the board number instead.
        if (submittedPlate.isEmpty()) {
            m_editor->submitBoard();
        } else {
            m_editor->typePlate(submittedPlate);
            ++keys;
            m_editor->submitPlate();
        }

        // The clock has not moved since the submit: submitting skips the typing pause, and the
        // fleet answers without delay.
        QCOMPARE(m_editor->status(), u"✓ З бази: AB-12-CD · борт 77"_s);
        QCOMPARE(m_editor->plateText(), plate);
        QCOMPARE(m_editor->boardText(), board);
        // Each key, and the answer.
        QCOMPARE(changed.size(), keys + 1);
        // One answer gives one record, holding what the fields now show and not the unit as
        // stored; with a typed 99 that is AB-12-CD with 99.
        QCOMPARE(m_fleet->saved.size(), 1);
        QCOMPARE(m_fleet->saved.first().plate, plate);
        QCOMPARE(m_fleet->saved.first().internal, board);
    }

    void anUnknownPlateIsRecordedAlone()
    {
        // Neither device nor fleet knows this plate. It is recorded all the same, upper-cased and
        // with an empty board number.
        m_editor->typePlate(u"nb-01-xx"_s);
        m_editor->submitPlate();

        QCOMPARE(m_editor->status(), u"Немає в базі — введіть обидва, збережемо"_s);
        QCOMPARE(m_fleet->saved.size(), 1);
        QCOMPARE(m_fleet->saved.first().plate, u"NB-01-XX"_s);
        QCOMPARE(m_fleet->saved.first().internal, QString());
    }

    // Answers come late and in the order asked; the first plate's answer arrives after the
    // driver has moved on to another plate and must not give that one its board number.
    void onlyTheNewestLookUpCounts()
    {
        m_fleet->units = {ab12, zx98};
        // The first look-up is due at 300 ms. The second is submitted at 100 ms and due at 400 ms.
        m_fleet->answerDelay = 300ms;
        m_editor->typePlate(u"AB-12-CD"_s);
        m_editor->submitPlate();
        m_clock->advance(100ms);
        m_editor->typePlate(u"ZX-98-YW"_s);
        m_editor->submitPlate();

        // Now at 350 ms: the first answer is in and the second still out, so a board number of 77
        // here would come from the outdated look-up.
        m_clock->advance(250ms);
        QCOMPARE(m_editor->boardText(), QString());
        QCOMPARE(m_editor->status(), QString());
        m_clock->advance(2s);
        QCOMPARE(m_editor->boardText(), u"55"_s);
        QCOMPARE(m_editor->status(), u"✓ З бази: ZX-98-YW · борт 55"_s);
        // Needed before the loop, which would pass on an empty list. The loop then shows that the
        // abandoned plate was not recorded either.
        QVERIFY(!m_fleet->saved.isEmpty());
        for (const VehiclePair &pair : std::as_const(m_fleet->saved))
            QCOMPARE(pair.plate, u"ZX-98-YW"_s);
    }

    void aNewPlateKeepsOnlyABoardNumberTheDriverGave_data()
    {
        QTest::addColumn<QString>("typedBoard");
        QTest::addColumn<QString>("boardAfter");
        QTest::newRow("from the registry: gone with its plate") << QString() << QString();
        QTest::newRow("typed by the driver: kept") << u"k 12-345"_s << u"k 12-345"_s;
    }
    void aNewPlateKeepsOnlyABoardNumberTheDriverGave()
    {
        QFETCH(QString, typedBoard);
        QFETCH(QString, boardAfter);
        knownOnTheDevice({ab12});
        if (!typedBoard.isEmpty())
            m_editor->typeBoard(typedBoard);
        // Without a typed board number the registry fills in 77; with one, the driver's own text
        // stays. Either way the field is filled before the plate changes, so the check after it
        // means something.
        m_editor->applyPlate(u"ab-12-cd"_s);
        QCOMPARE(m_editor->plate(), u"AB-12-CD"_s);
        QVERIFY(!m_editor->boardText().isEmpty());

        m_editor->typePlate(u"NB-01-XX"_s);
        QCOMPARE(m_editor->boardText(), boardAfter);
        // Typing alone records nothing; the pair follows once the pause has run out and the
        // look-up has found no such plate.
        m_clock->advance(VehicleUnitEditor::hydratePause);

        QCOMPARE(m_fleet->saved.last().plate, u"NB-01-XX"_s);
        // The field keeps the driver's spelling, k 12-345, but the pair is recorded upper-cased as
        // K 12-345. Using last() passes over any pair recorded for the earlier plate.
        QCOMPARE(m_fleet->saved.last().internal, boardAfter.toUpper());
    }

    void aChosenSuggestionIsTakenAndRecorded()
    {
        knownOnTheDevice({ab12, VehicleUnit{.unitId = u"xy"_s, .numbers = {u"AB-44-XY"_s}}});
        m_editor->typePlate(u"ab"_s);
        // Exactly the pause is enough for the offers to appear. The spy is created after it, so
        // signals from typing and offering are not counted.
        m_clock->advance(VehicleUnitEditor::suggestPause);
        QSignalSpy changed(m_editor.get(), &VehicleUnitEditor::changed);

        // A label that is not on offer changes nothing: both suggestions stay and no signal is
        // sent.
        m_editor->chooseSuggestion(u"no such label"_s);
        QCOMPARE(m_editor->suggestions().size(), 2);
        QVERIFY(changed.isEmpty());

        m_editor->chooseSuggestion(u"AB-44-XY"_s);
        QCOMPARE(m_editor->plateText(), u"AB-44-XY"_s);
        QCOMPARE(m_editor->boardText(), QString());
        QCOMPARE(m_editor->status(), u"✓ З бази: AB-44-XY"_s);
        QVERIFY(m_editor->suggestions().isEmpty());
        // Text, status and emptied list are announced together by one signal, not one for each.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_fleet->saved.size(), 1);
        QCOMPARE(m_fleet->saved.first().plate, u"AB-44-XY"_s);
    }

    void aRecognisedNumberSaysItIsLookingForItsPair_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("recognised");
        QTest::addColumn<QString>("searching");
        QTest::addColumn<int>("changes");
        QTest::newRow("plate") << Field::plate << u"AB-12-CD"_s << u"OCR: AB-12-CD — шукаю пару…"_s
                               << 1;
        // Reported once the look-up is done and again once the pair is recorded.
        QTest::newRow("board") << Field::board << u"77"_s << u"Бортовий: 77 — шукаю пару…"_s << 2;
    }
    void aRecognisedNumberSaysItIsLookingForItsPair()
    {
        QFETCH(Field, field);
        QFETCH(QString, recognised);
        QFETCH(QString, searching);
        QFETCH(int, changes);
        m_fleet->units = {ab12};
        m_fleet->answerDelay = 300ms;
        QSignalSpy changed(m_editor.get(), &VehicleUnitEditor::changed);

        if (field == Field::plate)
            m_editor->takeRecognisedPlate(recognised);
        else
            m_editor->takeScannedBoard(recognised);
        // The delayed answer leaves time to see the interim text. It is set without a changed()
        // signal, so a caller has to read the status itself after handing over the number.
        QCOMPARE(m_editor->status(), searching);
        QVERIFY(changed.isEmpty());

        m_clock->advance(2s);
        QCOMPARE(m_editor->status(), u"✓ З бази: AB-12-CD · борт 77"_s);
        QCOMPARE(m_editor->plate(), u"AB-12-CD"_s);
        QCOMPARE(m_editor->internal(), u"77"_s);
        QCOMPARE(changed.size(), changes);
    }

    void aBoardNumberBesideThePlateIsTakenAsItIs()
    {
        // The fleet does know 55, so a look-up would show itself by filling in the plate ZX-98-YW
        // or by setting a status.
        m_fleet->units = {zx98};
        QSignalSpy changed(m_editor.get(), &VehicleUnitEditor::changed);
        m_editor->takeBoardBesidePlate(u"55"_s);
        m_clock->advance(2s);
        QCOMPARE(m_editor->boardText(), u"55"_s);
        QCOMPARE(m_editor->plateText(), QString());
        QCOMPARE(m_editor->status(), QString());
        QCOMPARE(changed.size(), 1);
        QVERIFY(m_fleet->saved.isEmpty());
    }

    void theOwnerSetsCleanedValues()
    {
        QSignalSpy changed(m_editor.get(), &VehicleUnitEditor::changed);
        // Both values are trimmed and upper-cased, and one signal covers the two fields.
        m_editor->setValues(u" ab-12 "_s, u" k7 "_s);
        QCOMPARE(m_editor->plateText(), u"AB-12"_s);
        QCOMPARE(m_editor->boardText(), u"K7"_s);
        QCOMPARE(changed.size(), 1);
        QVERIFY(m_editor->isNotEmpty());

        // A blank plate is ignored and does not erase the one already there.
        m_editor->applyPlate(u"  "_s);
        QCOMPARE(m_editor->plateText(), u"AB-12"_s);
        QVERIFY(m_fleet->saved.isEmpty());
    }

    void aLookUpStopsWithItsEditor()
    {
        m_fleet->units = {ab12};
        m_fleet->answerDelay = 300ms;
        m_editor->typePlate(u"AB-12-CD"_s);
        m_editor->submitPlate();
        // The look-up is still waiting for its answer when the editor goes, and the clock then
        // runs well past the 300 ms. No pair may be recorded, and no timer may be left on the
        // clock.
        m_editor.reset();

        m_clock->advance(2s);
        QVERIFY(m_fleet->saved.isEmpty());
        QCOMPARE(m_clock->activeTimerCount(), 0);
    }
};

// Runs with a QCoreApplication only, so no display is needed, while QCoro::waitFor still has an
// event loop to work with.
QTEST_GUILESS_MAIN(TestVehicleUnitEditor)
#include "tst_vehicle_unit_editor.moc"
