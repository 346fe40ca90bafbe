/*
 * Drives the controller with fakes for the backend, the vehicle registry, the photo reader and the
 * position, and checks what each step writes into a note. A note starts in createDraft(), is
 * filled by planning text, terminal text or container markings, and ends in submit(). Planning
 * text and markings are applied by static calls that return a new note; the other steps are tasks
 * that the tests run to their end. The fakes and one controller are shared by the slots, and
 * init() clears what the fakes recorded but not the answers they are set to give.
 */
#include "cmr_test_notes.h"
#include "core/cmr/cmr_controller.h"
#include "core/cmr/cmr_field_accessor.h"
#include "core/cmr/cmr_photo_text_reader.h"
#include "fake_cmr_backend.h"
#include "plain_task.h"
#include "scripted_position_source.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace Qt::StringLiterals;
using CmrTestNotes::at;
using CmrTestNotes::driverPhone;
using CmrTestNotes::note;

namespace {

// A transport order as a planner sends it.
const QString planningText = uR"(TRANSPORTOPDRACHT
Sitra Logistics BV
Datum: 12-03-2025
Order referentie: KX-2025-77

PICKING UP: Euromax Terminal
Adres Europaweg 910
3199 LC Maasvlakte Rotterdam
Containernummer: MSKU 123 4565
Zegelnr: ML-4417825
Containertype: 45G1
Datum/uur: 13-03-2025 07:00 - 15:00

LOSSEN BIJ: Koelhuis Noord
Adres Havenstraat 5
4782 PZ Moerdijk
Goederen: Frozen fish
Datum/uur: 14-03-2025 09:30
Franco)"_s;

// The paper handed out at the terminal gate.
const QString terminalText
    = u"72-BJT-4\nOA-12-BC\nMSKU 123456 5\nSEAL NO. AB123456\nTARE 2250 KG\nMAX GROSS 32500 KG\n45G1"_s;

// Stands in for text recognition: it answers every path with the reading set beforehand and notes
// the paths in the order they were asked.
class ScriptedReader final : public QObject, public CmrPhotoTextReader
{
public:
    // Kept from one scan to the next and not reset by init(), so a test sets it before it scans.
    Reading reading;
    QStringList read;

    Guarded<Reading> readText(QString imagePath) override
    {
        read << imagePath;
        // A copy is handed out, so the scripted reading stays in place for the next call.
        const Reading answer = reading;
        co_return answer;
    }
};

// A session without details, so there is neither a cargo card nor a company profile and the
// driver's name can only come from the session itself.
AuthSession plainSession()
{
    return AuthSession(driverPhone, u"brenmoor"_s, u"Олег Петренко"_s, {u"driver"_s});
}

} // namespace

// The service behind the capture screen: new notes, planning texts and terminal papers merged
// box by box, data-plate markings, photos and the submission.
class TestCmrController : public QObject
{
    Q_OBJECT

    VirtualClock m_clock{at(5, 12, 8, 0)};
    ScriptedPositionSource m_positions{m_clock};
    FakeCmrBackend m_backend;
    FakeVehicleLookup m_vehicles;
    ScriptedReader m_reader;
    // Takes the fakes declared above, which therefore have to come before it in the class.
    CmrController m_controller{m_backend, m_vehicles, m_reader, m_positions, m_clock};

    // Returns only when the draft is complete, so an answer for the position has to be queued
    // before the call.
    CmrDocument create(const AuthSession &session, const CmrController::DraftSetup &setup)
    {
        auto task = m_controller.createDraft(session, setup);
        return QCoro::waitFor(task);
    }

private Q_SLOTS:
    // The backend's results and the position source are left as they are. A slot that depends on
    // them sets them itself, as submit() does for every row.
    void init()
    {
        m_backend.calls.clear();
        m_backend.upserted.clear();
        m_backend.submitted.clear();
        m_vehicles.units.clear();
        m_vehicles.asked.clear();
        m_reader.read.clear();
    }

    void newNoteWithoutProfileOrCard()
    {
        PositionFix fix;
        fix.latitude = 51.9225;
        fix.longitude = 4.47917;
        m_positions.enqueueAnswer({.fix = fix});
        const CmrDocument created
            = create(plainSession(),
                     {.companyId = u"brenmoor"_s, .driverId = driverPhone, .tripId = u"trip-7"_s});
        // The id is the moment of creation in milliseconds since the epoch, taken from the
        // injected clock, which makes it predictable here.
        QCOMPARE(created.cmrId, QString::number(at(5, 12, 8, 0).toMSecsSinceEpoch()));
        QCOMPARE(created.capturedAt, at(5, 12, 8, 0));
        QCOMPARE(created.tripId, u"trip-7"_s);
        // The coordinates are written without padding: the latitude keeps its four decimals, the
        // longitude its five.
        QCOMPARE(created.coordinates, u"51.9225, 4.47917"_s);
        QCOMPARE(created.driverName, u"Олег Петренко"_s);
        QCOMPARE(created.cardNumber, QString());
        // Without profile and card the carrier box is left with the driver's line alone, with no
        // blank lines for the missing parts.
        QCOMPARE(CmrFieldAccessor::read(created, CmrFieldId::carrier), u"Driver: Олег Петренко"_s);
        QCOMPARE(created.marksAndNumbers, QString());
        // The block for box 13 is written even when no chassis is known; its labels stay open to
        // be filled in.
        QCOMPARE(created.senderInstructions,
                 u"--- Brenmoor 13 ---\nChassis no:\nAankomst:\nVertrek:\n--- /13 ---"_s);
    }

    // Several sources meet in one note: the card gives the driver's name, the profile the company,
    // the live status the chassis and container, the setup the truck and seal, and the data plate
    // the type, tare and volume.
    void newNoteFromCardProfileLiveStatusAndRig()
    {
        AuthSession::Details details;
        details.cargoCard = CargoCard{.cardNumber = u"CC31612345678"_s, .driverName = u"Oleh P."_s};
        CompanyProfile profile;
        profile.legalName = u"Brenmoor Transport BV"_s;
        profile.address = u"Waalhaven 1, Rotterdam"_s;
        profile.vatId = u"NL001234567B01"_s;
        details.companyProfile = profile;
        LiveDriverStatus live;
        live.rig.truck.plate = u"AB-12-CD"_s;
        live.rig.truck.internal = u"512"_s;
        live.rig.chassis.plate = u"OA-12-BC"_s;
        live.rig.chassis.internal = u"77"_s;
        live.rig.container.number = u"TGHU7654321"_s;
        // No fix arrives in time: no position.
        m_positions.enqueueAnswer({.fix = std::nullopt});

        const CmrDocument created = create(
            AuthSession(driverPhone, u"brenmoor"_s, u"Олег"_s, {u"driver"_s}, details),
            {.companyId = u"brenmoor"_s,
             .driverId = driverPhone,
             .liveStatus = live,
             .rig = {.truck = {u"XY-98-ZZ"_s}, .seal = {u"ML-4417825"_s}},
             .container
             = {.containerType = u"45g1"_s, .tareKg = u"3800"_s, .cubatureM3 = u"67,5"_s}});
        QCOMPARE(created.coordinates, QString());
        // The name on the card, "Oleh P.", goes before the name of the session. Profile lines come
        // first, then the driver and the card.
        QCOMPARE(CmrFieldAccessor::read(created, CmrFieldId::carrier),
                 u"Brenmoor Transport BV\nWaalhaven 1, Rotterdam\nVAT: NL001234567B01\n"
                 "Driver: Oleh P.\nCard: CC31612345678"_s);
        // A given truck plate replaces the live truck, board number included.
        QCOMPARE(created.rig.truck.plate, u"XY-98-ZZ"_s);
        QCOMPARE(created.rig.truck.internal, QString());
        QCOMPARE(created.rig.chassis.plate, u"OA-12-BC"_s);
        QCOMPARE(created.rig.container.number, u"TGHU7654321"_s);
        QCOMPARE(created.rig.seal.number, u"ML-4417825"_s);
        // The container comes from the live status, the seal from the setup and the tare from the
        // data plate, with one line for each.
        QCOMPARE(created.marksAndNumbers,
                 u"Container no: TGHU7654321\nZegel: ML-4417825\nTare: 3800 kg"_s);
        // The plate and the board number of the chassis are joined with a slash, as both come from
        // the live status.
        QCOMPARE(created.senderInstructions,
                 u"--- Brenmoor 13 ---\nChassis no: OA-12-BC / 77\nAankomst:\nVertrek:\n"
                 "--- /13 ---"_s);
        // The truck line carries the plate alone, because the live truck's board number went with
        // the plate it belonged to.
        QCOMPARE(created.carrierReservations,
                 u"--- Brenmoor 18 ---\nBesteld:\nAanvang belading: \nEinde belading: \n"
                 "Aankomst losplaats: \nAanvang lossing: \nEinde lossing: \nTruck: XY-98-ZZ\n"
                 "--- /18 ---"_s);
        // The type code is put in upper case and also fills the packing box, which nothing else
        // has filled.
        QCOMPARE(created.packingMethod, u"45G1"_s);
        // The decimal comma of the input becomes a point, here and in the goods text.
        QCOMPARE(created.volumeM3, u"67.5"_s);
        QCOMPARE(created.goodsDescription,
                 u"Container type: 45G1 · Tare: 3800 kg · Cubage: 67.5 m³"_s);
    }

    // The same data plate may be photographed again, so applying the markings to their own result
    // has to return an equal note.
    void markingsTwiceAddNothing()
    {
        CmrDocument typed = note();
        // A packing method that is already there is kept, although the markings name another type;
        // that type then appears only in the goods text.
        typed.packingMethod = u"22G1"_s;
        typed.goodsDescription = u"Frozen fish"_s;
        typed.rig.container.setPrimaryValue(u" msku1234565 "_s);
        // No tare is given, so the marks get a payload line and no tare line.
        const CmrController::ContainerMarkings markings{
            .containerType = u"45G1"_s, .payloadKg = u"28180"_s, .cubatureM3 = u"67,5"_s};
        const CmrDocument once = CmrController::applyExteriorContainer(typed, markings);
        QCOMPARE(once.packingMethod, u"22G1"_s);
        QCOMPARE(once.rig.container.number, u"MSKU1234565"_s);
        QCOMPARE(once.marksAndNumbers, u"Container no: MSKU1234565\nPayload: 28180 kg"_s);
        QCOMPARE(once.goodsDescription,
                 u"Frozen fish · Container type: 45G1 · "
                 "Payload: 28180 kg · Cubage: 67.5 m³"_s);
        // Compares the whole note, so a line repeated in the marks or the goods would show, and so
        // would a change in any other compared field.
        QCOMPARE(CmrController::applyExteriorContainer(once, markings), once);
    }

    void planningTextFillsWhatItHas()
    {
        CmrDocument typed = note();
        typed.consignee = u"Typed consignee"_s;
        typed.senderInstructions = u"Bel vooraf"_s;
        typed.rig.truck.plate = u"AB-12-CD"_s;

        // Cuts the order before its unloading part, which takes away the consignee, the goods and
        // the payment term but leaves the pick-up, container and seal.
        const QString noUnloading = planningText.left(planningText.indexOf(u"LOSSEN"));
        const CmrDocument kept = CmrController::applyPlanningText(typed, noUnloading);
        // The text names no consignee, so the typed one stays. With the full order below, the
        // planning's consignee replaces it.
        QCOMPARE(kept.consignee, u"Typed consignee"_s);
        QVERIFY(kept.sender.startsWith(u"Euromax Terminal"_s));
        // The order writes the number in groups, "MSKU 123 4565"; the spaces are removed. The seal
        // below loses its hyphen in the same way.
        QCOMPARE(kept.rig.container.number, u"MSKU1234565"_s);
        QCOMPARE(kept.rig.seal.number, u"ML4417825"_s);

        const CmrDocument replaced = CmrController::applyPlanningText(typed, planningText);
        QVERIFY(replaced.consignee.startsWith(u"Koelhuis Noord"_s));
        QCOMPARE(replaced.freightPayment, u"Franco"_s);
        // Box 13 and the vehicles are not the planning's.
        QCOMPARE(replaced.senderInstructions, u"Bel vooraf"_s);
        QCOMPARE(replaced.rig.truck.plate, u"AB-12-CD"_s);
        QVERIFY(replaced.rawOcrText.startsWith(u"[planning]\nTRANSPORTOPDRACHT"_s));
    }

    void planningAndTerminalPaperMakeOneNote()
    {
        // Only the truck is known to the registry. The plate is the first of its numbers and 5120
        // the board number that the note should receive.
        m_vehicles.units.insert(u"72-BJT-4"_s,
                                {.unitId = u"u_truck_72-BJT-4"_s,
                                 .vehicleType = VehicleType::truck,
                                 .numbers = {u"72-BJT-4"_s, u"5120"_s}});
        CmrDocument start = note();
        // Set before the merge to show that a lookup without a result does not wipe a board number
        // the note already has.
        start.rig.chassis.internal = u"77"_s;
        const CmrDocument planned = CmrController::applyPlanningText(start, planningText);
        // The empty last argument means that no box was typed by the driver, so the paper may
        // write to all of them.
        auto task = m_controller.applyTerminalText(planned, terminalText, {});
        const CmrDocument merged = QCoro::waitFor(task);

        // Both plates are looked up under the note's company, the truck first and then the
        // chassis.
        QCOMPARE(m_vehicles.asked,
                 (QStringList{u"brenmoor 72-BJT-4 truck"_s, u"brenmoor OA-12-BC chassis"_s}));
        // From the planning.
        QCOMPARE(merged.sender, planned.sender);
        QCOMPARE(merged.consignee, planned.consignee);
        QCOMPARE(merged.placeAndDateTakingOver, planned.placeAndDateTakingOver);
        // The goods keep the planning's text at the front; what the paper adds is put behind it,
        // as the check on the ending shows.
        QVERIFY(merged.goodsDescription.startsWith(planned.goodsDescription));
        // From the terminal paper, with the registry's board number for the truck and the
        // note's own for the chassis the registry does not know.
        QCOMPARE(merged.rig.truck.plate, u"72-BJT-4"_s);
        QCOMPARE(merged.rig.truck.internal, u"5120"_s);
        QCOMPARE(merged.rig.chassis.plate, u"OA-12-BC"_s);
        QCOMPARE(merged.rig.chassis.internal, u"77"_s);
        QCOMPARE(merged.rig.container.number, u"MSKU1234565"_s);
        // The planning gave the seal ML4417825; the paper from the gate replaces it.
        QCOMPARE(merged.rig.seal.number, u"AB123456"_s);
        // The paper states no payload, so it is worked out from the other two weights: 32500 kg
        // gross less 2250 kg tare is 30250 kg.
        QCOMPARE(merged.marksAndNumbers,
                 u"MSKU1234565\nSeal: AB123456\nTare: 2250 kg\nPayload: 30250 kg"_s);
        QVERIFY(merged.goodsDescription.endsWith(u" · Max gross (CSC): 32500 kg"_s));
        QCOMPARE(merged.carrierReservations,
                 u"Besteld:\nAanvang belading:\nEinde belading:\nAankomst losplaats:\n"
                 "Aanvang lossing:\nEinde lossing:\nTruck: 72-BJT-4 / 5120"_s);
        QVERIFY(merged.rawOcrText.startsWith(u"[planning]\n"_s));
        // The raw texts are collected, not replaced: the terminal paper follows the planning after
        // a blank line, under its own heading.
        QVERIFY(merged.rawOcrText.endsWith(u"\n\n[driver]\n"_s + terminalText));
    }

    // The vehicles column lists truck plate, truck board number, chassis plate, container and
    // seal, in the order in which the test reads them from the merged note.
    void terminalPaperLeavesTypedBoxes_data()
    {
        QTest::addColumn<CmrFieldId>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("vehicles");
        QTest::addColumn<QStringList>("asked");
        // The typed line gives both plate and board number, so the paper's truck is ignored and
        // only its chassis goes to the registry.
        QTest::newRow("the truck in box 18")
            << CmrFieldId::carrierReservations << u"Truck: BX-77-KL / 9"_s
            << QStringList{u"BX-77-KL"_s, u"9"_s, u"OA-12-BC"_s, u"MSKU1234565"_s, u"AB123456"_s}
            << QStringList{u"brenmoor OA-12-BC chassis"_s};
        // The truck comes from the paper. Its board number stays empty, because init() emptied the
        // registry.
        QTest::newRow("the chassis in box 13")
            << CmrFieldId::senderInstructions << u"Chassis no: ZZ-01-YY"_s
            << QStringList{u"72-BJT-4"_s, QString(), u"ZZ-01-YY"_s, u"MSKU1234565"_s, u"AB123456"_s}
            << QStringList{u"brenmoor 72-BJT-4 truck"_s};
        // Box 6 names no plate, so both vehicles still come from the paper and are looked up,
        // while container and seal follow the typed text.
        QTest::newRow("container and seal in box 6")
            << CmrFieldId::marksAndNumbers << u"Container no: TGHU7654321\nZegel: PL-1"_s
            << QStringList{u"72-BJT-4"_s, QString(), u"OA-12-BC"_s, u"TGHU7654321"_s, u"PL-1"_s}
            << QStringList{u"brenmoor 72-BJT-4 truck"_s, u"brenmoor OA-12-BC chassis"_s};
        // The goods box names no vehicle, container or seal, so protecting it leaves all five
        // values to the paper.
        QTest::newRow("the goods in box 9")
            << CmrFieldId::goodsDescription << u"Frozen fish"_s
            << QStringList{u"72-BJT-4"_s, QString(), u"OA-12-BC"_s, u"MSKU1234565"_s, u"AB123456"_s}
            << QStringList{u"brenmoor 72-BJT-4 truck"_s, u"brenmoor OA-12-BC chassis"_s};
    }
    void terminalPaperLeavesTypedBoxes()
    {
        QFETCH(CmrFieldId, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, vehicles);
        QFETCH(QStringList, asked);
        const CmrDocument typedNote = CmrFieldAccessor::write(note(), box, typed);
        // The set in the last argument names the boxes the paper must not overwrite; here it is
        // the one just typed.
        auto task = m_controller.applyTerminalText(typedNote, terminalText, {box});
        const CmrDocument merged = QCoro::waitFor(task);

        // The typed text has to survive letter for letter, not merely in meaning.
        QCOMPARE(CmrFieldAccessor::read(merged, box), typed);
        QCOMPARE((QStringList{merged.rig.truck.plate, merged.rig.truck.internal,
                              merged.rig.chassis.plate, merged.rig.container.number,
                              merged.rig.seal.number}),
                 vehicles);
        // A plate that the driver's box keeps is not looked up.
        QCOMPARE(m_vehicles.asked, asked);
        // The whole paper is kept as raw text even when one of its values was not used.
        QVERIFY(merged.rawOcrText.endsWith(terminalText));
    }

    void photos()
    {
        m_reader.reading = {.text = terminalText, .error = {}};
        auto terminal
            = m_controller.scanPhoto(u"/photos/eir.jpg"_s, note(), CmrScanKind::driverTerminal, {});
        const CmrController::ScanResult read = QCoro::waitFor(terminal);
        QCOMPARE(read.error, QString());
        QCOMPARE(read.document.rig.truck.plate, u"72-BJT-4"_s);

        m_reader.reading = {.text = planningText, .error = {}};
        auto planning
            = m_controller.scanPhoto(u"/photos/order.jpg"_s, note(), CmrScanKind::planning, {});
        // A planning photo has to give exactly the note that the same text gives when it is
        // applied directly.
        QCOMPARE(QCoro::waitFor(planning).document,
                 CmrController::applyPlanningText(note(), planningText));

        m_reader.reading = {.text = {}, .error = u"picture cannot be decoded"_s};
        auto failed
            = m_controller.scanPhoto(u"/photos/broken.jpg"_s, note(), CmrScanKind::planning, {});
        const CmrController::ScanResult failure = QCoro::waitFor(failed);
        QCOMPARE(failure.error, u"picture cannot be decoded"_s);
        // After a failed reading the note comes back unchanged, together with the reader's own
        // error text.
        QCOMPARE(failure.document, note());
        // Each photo is read once, and its path reaches the reader unchanged.
        QCOMPARE(
            m_reader.read,
            (QStringList{u"/photos/eir.jpg"_s, u"/photos/order.jpg"_s, u"/photos/broken.jpg"_s}));
    }

    // The cloud copy and the journal event can fail independently, so all four combinations are
    // tried.
    void submit_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("logged");
        QTest::newRow("both") << true << true;
        QTest::newRow("cloud copy refused") << false << true;
        QTest::newRow("event failed") << true << false;
        QTest::newRow("both failed") << false << false;
    }
    void submit()
    {
        QFETCH(bool, stored);
        QFETCH(bool, logged);
        m_backend.upsertResult = stored;
        m_backend.submitResult = logged;
        CmrDocument finished = note();
        finished.rig.container.number = u"MSKU1234565"_s;
        // Each row has its own controller. A second submit of an equal note depends on whether the
        // first was logged, so what an earlier row left in a shared controller could change the
        // counts below.
        CmrController controller{m_backend, m_vehicles, m_reader, m_positions, m_clock};
        auto task = controller.submit(finished, CmrBlankKind::iruClassic);
        const CmrController::Submission submission = QCoro::waitFor(task);
        QCOMPARE(submission.stored, stored);
        QCOMPARE(submission.logged, logged);
        // Both calls are made in this order in every row: a refused cloud copy does not keep the
        // event from being sent.
        QCOMPARE(m_backend.calls, (QStringList{u"upsertCmrCloudRecord"_s, u"submitCmrDocument"_s}));
        // Refers into the list that the later submits extend, so it is read only before them.
        const CmrCloudRecord &record = m_backend.upserted.first();
        QCOMPARE(record.status, CmrDocStatus::finished);
        QCOMPARE(record.blankKind, CmrBlankKind::iruClassic);
        QCOMPARE(record.driverPhone, driverPhone);
        QCOMPARE(record.containerNumber, u"MSKU1234565"_s);
        QCOMPARE(m_backend.submitted.first(), finished);

        // Saved again: the note is stored again, and logged again only when its event is not
        // in the journal yet or the note has changed since.
        m_backend.upsertResult = true;
        m_backend.submitResult = true;
        auto again = controller.submit(finished, CmrBlankKind::iruClassic);
        QVERIFY(QCoro::waitFor(again).stored);
        // The backend records failed attempts too. If the first event was logged, the count stays
        // at 1; if not, the event is sent again and makes 2.
        QCOMPARE(m_backend.submitted.size(), logged ? 1 : 2);
        // A changed note counts as new to the journal, so one more event follows in every row: 2
        // in all, or 3 where the first attempt failed.
        finished.goodsDescription = u"Office chairs"_s;
        auto changed = controller.submit(finished, CmrBlankKind::iruClassic);
        QVERIFY(QCoro::waitFor(changed).logged);
        QCOMPARE(m_backend.submitted.last(), finished);
        QCOMPARE(m_backend.submitted.size(), logged ? 2 : 3);
    }

    // The note opens at the driver's choice of blank: a fix of a moment ago stands for where it
    // was made, and the device is not asked and waited for. (Last: the fix stays the source's.)
    void aRecentFixOpensTheNoteAtOnce()
    {
        // Stamped 30 seconds before the current time of the test clock, which makes it recent.
        const PositionFix recent{51.9225, 4.47917, 5, 0, m_clock.now().addSecs(-30)};
        m_positions.pushFix(recent);
        // Taken as a baseline, because the shared source may already have counted requests from
        // earlier slots.
        const int asked = m_positions.currentPositionRequestCount();
        // create() is not used here: it waits for the result and would hide a delay. The wrapped
        // task can be asked whether it is finished.
        auto creating = plainTask(m_controller.createDraft(
            plainSession(), {.companyId = u"brenmoor"_s, .driverId = driverPhone}));
        // One pass over the pending events has to be enough; a draft that waited for the device
        // would not be ready on the next line.
        QCoreApplication::processEvents();
        QVERIFY(creating.isReady());
        QCOMPARE(m_positions.currentPositionRequestCount(), asked);
        QCOMPARE(QCoro::waitFor(creating).coordinates, u"51.9225, 4.47917"_s);
    }
};

// Runs the slots under a QCoreApplication, without a GUI, which is enough for the event processing
// that the tasks need.
QTEST_GUILESS_MAIN(TestCmrController)
#include "tst_cmr_controller.moc"
