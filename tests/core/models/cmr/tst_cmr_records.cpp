/*
 * Tests the consignment note, its next carrier, its leg times and the cloud record that wraps a
 * note, mainly by writing them and reading them back. A note goes to JSON, is placed in the
 * payload of a row, and is read again from that payload or, if it is unusable, from the row's
 * columns. Leg times also travel as a marked text block inside the sender's instructions, which
 * has its own writer and parser. Helpers supply one filled note and one minimal row, which the
 * tests alter locally. The current time is passed in as a fixed value, so fallbacks to it can be
 * compared exactly.
 */
#include "core/models/cmr/cmr_cloud_record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Text that is not valid JSON gives an empty object here, not an error. A typing slip in a test's
// literal therefore shows up as missing keys.
QJsonObject object(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// No time zone is given, so the value is in the local time of the machine, and expected values
// built with this helper follow that zone too.
QDateTime localTime(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// The time the tests read and save notes at.
const QDateTime now = localTime(2026, 4, 1, 12, 0);

// Five text arguments stand side by side, so the compiler will not notice two that are swapped;
// keep to the order company, requisites, plate, first name, last name.
CmrNextCarrier carrier(const QString &company, const QString &requisites, const QString &plate,
                       const QString &firstName, const QString &lastName, bool pending)
{
    return {.companyName = company,
            .companyRequisites = requisites,
            .truckPlate = plate,
            .driverFirstName = firstName,
            .driverLastName = lastName,
            .pending = pending};
}

// The texts differ from one another so that two swapped keys would show in a round trip. The
// linked container TGHU7654321 is deliberately not the container on the rig, MSKU1234565, which
// lets tests tell which of them was used. One leg time is local and the other is UTC with a single
// millisecond, to check that both zone and fraction survive.
CmrDocument filledNote()
{
    CmrDocument note;
    note.cmrId = u"cmr-7"_s;
    note.driverId = u"31612345678"_s;
    note.companyId = u"brenmoor"_s;
    note.tripId = u"trip-12"_s;
    note.capturedAt = QDateTime(QDate(2026, 3, 5), QTime(7, 4, 9, 250));
    note.sender = u"Maersk Line\nRotterdam"_s;
    note.consignee = u"Van Dam B.V."_s;
    note.placeOfDelivery = u"Venlo"_s;
    note.placeAndDateTakingOver = u"ECT Delta, 05.03.2026"_s;
    note.goodsDescription = u"Запчастини"_s;
    note.grossWeightKg = u"18400"_s;
    note.packageCount = u"22"_s;
    note.senderInstructions = u"Bel 30 min vooraf"_s;
    note.goodsReceived = u"J. de Vries"_s;
    note.rig.truck.plate = u"12-ABC-3"_s;
    note.rig.truck.internal = u"T14"_s;
    note.rig.chassis.plate = u"OH-71-XZ"_s;
    note.rig.container.number = u"MSKU1234565"_s;
    note.rig.seal.number = u"ML-889911"_s;
    note.coordinates = u"51.95, 4.05"_s;
    note.rawOcrText = u"MSKU 123456 5"_s;
    note.cardNumber = u"C-0042"_s;
    note.carrierName = u"Brenmoor Transport"_s;
    note.driverName = u"Олег Коваль"_s;
    note.linkedContainerNo = u"TGHU7654321"_s;
    note.nextCarrier
        = carrier(u"Nordhaul"_s, u"VAT DE123"_s, u"HH-AB-12"_s, u"Jan"_s, u"Berg"_s, true);
    note.legTimes.tookContainer = localTime(2026, 3, 5, 8, 15);
    note.legTimes.leftTerminal = QDateTime(QDate(2026, 3, 5), QTime(9, 2, 0, 1), Qt::UTC);
    return note;
}

// Holds just the columns needed to build a record without a payload. The container number is in
// lower case, and there is no driver phone and no updated_at, so reading it exercises normalising
// and the fallbacks.
QJsonObject minimalRow()
{
    return object(uR"({"id":7,"created_at":"2026-03-05T07:00:00Z","cmr_id":"cmr-9",
                      "company_id":"brenmoor","trip_id":"trip-3","container_number":"msku1234565",
                      "status":"draft"})"_s);
}

} // namespace

class TestCmrRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noteRoundTrip()
    {
        const CmrDocument note = filledNote();
        const QJsonObject json = note.toJson();
        // Pins the size of the stored form. A field left out of both writing and comparing would
        // pass the round trip unnoticed, but a key added or dropped changes this count.
        QCOMPARE(json.keys().size(), 44);
        QCOMPARE(json.value(u"capturedAt").toString(), u"2026-03-05T07:04:09.250"_s);
        // Only times that are set get a key. QJsonObject returns its keys sorted, which is why
        // leftTerminal comes first.
        QCOMPARE(json.value(u"legTimes").toObject().keys(),
                 (QStringList{u"leftTerminal"_s, u"tookContainer"_s}));
        QString error;
        const std::optional<CmrDocument> read = CmrDocument::fromJson(json, now, &error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(*read, note);
        // QDateTime equality compares the moment, not the zone, so the comparison above would
        // accept a local time. The zone needs its own check.
        QCOMPARE(read->legTimes.leftTerminal->timeSpec(), Qt::UTC);
    }

    // The note id, driver and company are all required, and a value of blanks or null counts as
    // missing. In each row at least one of them fails, and the same message is expected whichever
    // it is.
    void noteWithoutIdentityFails_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("id of blanks")
            << uR"({"cmrId":"  ","driverId":"0612","companyId":"acme"})"_s;
        QTest::newRow("no company") << uR"({"cmrId":"c1","driverId":"0612"})"_s;
        QTest::newRow("null driver") << uR"({"cmrId":"c1","driverId":null,"companyId":"acme"})"_s;
        QTest::newRow("empty") << u"{}"_s;
    }

    void noteWithoutIdentityFails()
    {
        QFETCH(QString, stored);
        QString error;
        QVERIFY(!CmrDocument::fromJson(object(stored), now, &error));
        QCOMPARE(error, u"CmrDocument.fromJson: missing cmrId/driverId/companyId"_s);
    }

    // Ids and amounts may arrive as JSON numbers. The driver number 31612345678 does not fit in 32
    // bits and must come out as plain digits without an exponent, while 18400.5 keeps its fraction
    // and 22 gains none. A next carrier that is text and leg times that are a list have the wrong
    // shape, yet they read as empty values and do not fail the note.
    void noteTextsAreTrimmedAndNumbersRead()
    {
        const QJsonObject stored = object(
            uR"({"cmrId":" c1 ","driverId":31612345678,"companyId":"acme","grossWeightKg":18400.5,
                 "sealNo":"  ML-1  ","packageCount":22,"nextCarrier":"Nordhaul","legTimes":[1]})"_s);
        const std::optional<CmrDocument> note = CmrDocument::fromJson(stored, now);
        QVERIFY(note);
        QCOMPARE(note->cmrId, u"c1"_s);
        QCOMPARE(note->driverId, u"31612345678"_s);
        QCOMPARE(note->grossWeightKg, u"18400.5"_s);
        QCOMPARE(note->packageCount, u"22"_s);
        QCOMPARE(note->rig.seal.number, u"ML-1"_s);
        QCOMPARE(note->nextCarrier, CmrNextCarrier());
        QVERIFY(note->legTimes.isEmpty());
    }

    // An unreadable start time does not fail the note; the time passed in takes its place. The
    // number 20260305 looks like a date but is not read as one.
    void unreadableStartTimeIsNow_data()
    {
        QTest::addColumn<QJsonValue>("capturedAt");
        QTest::newRow("not a date") << QJsonValue(u"gisteren"_s);
        QTest::newRow("number") << QJsonValue(20260305);
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
    }

    void unreadableStartTimeIsNow()
    {
        QFETCH(QJsonValue, capturedAt);
        QJsonObject json = object(uR"({"cmrId":"c1","driverId":"0612","companyId":"acme"})"_s);
        // Undefined marks the row in which the key is left out altogether.
        if (!capturedAt.isUndefined())
            json.insert(u"capturedAt"_s, capturedAt);
        const std::optional<CmrDocument> note = CmrDocument::fromJson(json, now);
        QVERIFY(note);
        QCOMPARE(note->capturedAt, now);
        QCOMPARE(note->capturedAt.timeSpec(), Qt::LocalTime);
    }

    // A link of blanks counts as no link, so the rig's container is used. Whichever is chosen
    // comes out trimmed and in upper case: " tghu7654321" gives TGHU7654321.
    void effectiveLinkedContainer_data()
    {
        QTest::addColumn<QString>("linked");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("effective");
        QTest::newRow("blank link") << u"   "_s << u" msku1234565 "_s << u"MSKU1234565"_s;
        QTest::newRow("link wins") << u" tghu7654321"_s << u"MSKU1234565"_s << u"TGHU7654321"_s;
        QTest::newRow("neither") << QString() << QString() << QString();
    }

    void effectiveLinkedContainer()
    {
        QFETCH(QString, linked);
        QFETCH(QString, container);
        QFETCH(QString, effective);
        CmrDocument note;
        note.linkedContainerNo = linked;
        note.rig.container.number = container;
        QCOMPARE(note.effectiveLinkedContainer(), effective);
    }

    // A field not named in the argument keeps its value, while one given an empty value is
    // cleared: goodsReceived and legTimes end up empty, but the sender and next carrier stay. The
    // seal replaces only that part of the rig. Designated initialisers must follow the order in
    // which the fields are declared.
    void copyWithKeepsIdentityAndCarrier()
    {
        const CmrDocument note = filledNote();
        const CmrDocument copy = note.copyWith({.tripId = u"trip-99"_s,
                                                .consignee = u"Nordhaul"_s,
                                                .goodsReceived = QString(),
                                                .seal = RigCargoNumber{u"ML-2"_s},
                                                .linkedContainerNo = u"ABCU0000001"_s,
                                                .legTimes = CmrLegTimes()});
        CmrDocument expected = note;
        expected.tripId = u"trip-99"_s;
        expected.consignee = u"Nordhaul"_s;
        expected.goodsReceived.clear();
        expected.rig.seal.number = u"ML-2"_s;
        expected.linkedContainerNo = u"ABCU0000001"_s;
        expected.legTimes = CmrLegTimes();
        QCOMPARE(copy, expected);
    }

    // Requisites alone do not make a carrier known, so a pending one with just a VAT text gets the
    // waiting line and the VAT text is left out. A plate is enough to be known, and then the
    // pending remark follows the details.
    void nextCarrierBox17_data()
    {
        QTest::addColumn<CmrNextCarrier>("nextCarrier");
        QTest::addColumn<QString>("text");
        QTest::newRow("pending without identity")
            << carrier({}, u"VAT DE123"_s, {}, {}, {}, true)
            << u"Наступний перевізник: очікується (CMR з контейнером)"_s;
        QTest::newRow("pending with a plate only") << carrier({}, {}, u"HH-AB-12"_s, {}, {}, true)
                                                   << u"Truck: HH-AB-12\n(pending confirm)"_s;
        QTest::newRow("nothing, not pending") << CmrNextCarrier() << QString();
        // The driver's name is joined from trimmed parts, so " Jan " with a blank last name gives
        // "Jan" with no trailing space.
        QTest::newRow("confirmed carrier")
            << carrier(u"Nordhaul"_s, u"VAT DE123"_s, u"HH-AB-12"_s, u" Jan "_s, u" "_s, false)
            << u"Nordhaul\nVAT DE123\nTruck: HH-AB-12\nDriver: Jan"_s;
    }

    void nextCarrierBox17()
    {
        QFETCH(CmrNextCarrier, nextCarrier);
        QFETCH(QString, text);
        QCOMPARE(nextCarrier.toField17Text(), text);
    }

    // The text "true" is not the JSON value true, so pending stays false. A last name alone gives
    // a full name without a leading blank. Reading already trims and puts the plate in upper case,
    // so writing the result and reading it again changes nothing.
    void nextCarrierReading()
    {
        const CmrNextCarrier read = CmrNextCarrier::fromJson(
            object(uR"({"truckPlate":" hh-ab-12 ","driverLastName":" Berg ","pending":"true"})"_s));
        QCOMPARE(read.truckPlate, u"HH-AB-12"_s);
        QCOMPARE(read.driverFullName(), u"Berg"_s);
        QVERIFY(!read.pending);
        QVERIFY(read.hasIdentity());
        QVERIFY(!carrier(u" "_s, u"VAT"_s, {}, {}, {}, false).hasIdentity());
        QCOMPARE(CmrNextCarrier::fromJson(read.toJson()), read);
    }

    // With no time set the block is an empty string, without markers, even when a label is given.
    // A label of blanks adds no parentheses; any other is trimmed and repeated on each line.
    void stampAndBlockLines()
    {
        QCOMPARE(CmrLegTimes::formatStamp(localTime(2026, 3, 5, 7, 4)), u"05/03 07:04"_s);
        QCOMPARE(CmrLegTimes().toNotesBlock(u"ECT Delta"_s), QString());
        CmrLegTimes times;
        times.leftTerminal = localTime(2026, 3, 5, 7, 4);
        QCOMPARE(times.toNotesBlock(u"   "_s),
                 u"--- CMR leg times ---\nLeft terminal: 05/03 07:04\n--- /leg ---"_s);
        // Set after leftTerminal but printed before it: lines follow the order of the legs, not
        // the order of assignment.
        times.arrivedPickup = localTime(2026, 3, 5, 6, 30);
        QCOMPARE(times.toNotesBlock(u" ECT Delta "_s),
                 u"--- CMR leg times ---\nArrived pickup: 05/03 06:30 (ECT Delta)\n"
                 "Left terminal: 05/03 07:04 (ECT Delta)\n--- /leg ---"_s);
    }

    // A time that is unreadable or null is left unset while the others are still read. A stamp
    // without a zone is local and one ending in Z is UTC, so the two expected values are built
    // differently.
    void legTimesJson()
    {
        QVERIFY(CmrLegTimes().toJson().isEmpty());
        const CmrLegTimes times = CmrLegTimes::fromJson(
            object(uR"({"arrivedPickup":"2026-03-05T06:30:00.000","arrivedCoupled":"soon",
                 "arrivedUncoupled":null,"leftTerminal":"2026-03-05T09:02:00Z"})"_s));
        QCOMPARE(times.arrivedPickup, localTime(2026, 3, 5, 6, 30));
        QVERIFY(!times.arrivedCoupled);
        QVERIFY(!times.arrivedUncoupled);
        QCOMPARE(times.leftTerminal, QDateTime(QDate(2026, 3, 5), QTime(9, 2), Qt::UTC));
        QCOMPARE(CmrLegTimes::fromJson(times.toJson()), times);
    }

    // The argument sets only the container time; an arrival it does not mention is carried over
    // and not cleared.
    void legTimesCopyKeepsArrivals()
    {
        CmrLegTimes times;
        times.arrivedPickup = localTime(2026, 3, 5, 6, 30);
        const CmrLegTimes copy = times.copyWith({.tookContainer = localTime(2026, 3, 5, 7, 0)});
        QCOMPARE(copy.arrivedPickup, times.arrivedPickup);
        QCOMPARE(copy.tookContainer, localTime(2026, 3, 5, 7, 0));
    }

    // The block the draft store writes into box 13 reads back into the same times, also
    // after the note went through its stored form.
    void legBlockRoundTrip()
    {
        CmrDocument note = filledNote();
        // These times have whole minutes because a block line stores no seconds. The filled note's
        // own times carry seconds or a millisecond detail that the text could not return, so they
        // are replaced.
        CmrLegTimes times;
        times.arrivedPickup = localTime(2026, 3, 5, 6, 30);
        times.tookContainer = localTime(2026, 3, 5, 7, 4);
        times.arrivedDropHandover = localTime(2026, 3, 5, 11, 45);
        // The label contains parentheses itself, so a line ends in "(Van Dam (Venlo))". The parser
        // has to take the outer pair, not stop at the first closing one.
        const QString block = times.toNotesBlock(u"Van Dam (Venlo)"_s);
        note = note.copyWith(
            {.senderInstructions = CmrLegTimes::withNotesBlock(note.senderInstructions, block),
             .legTimes = times});

        // The start time of the note, 5 March 2026, later serves as the reference that gives the
        // stamps their year.
        const std::optional<CmrDocument> stored = CmrDocument::fromJson(note.toJson(), now);
        QVERIFY(stored);
        QCOMPARE(stored->senderInstructions, u"Bel 30 min vooraf\n\n"_s + block);
        QString error;
        const std::optional<CmrLegNotes> read
            = CmrLegNotes::fromBoxText(stored->senderInstructions, stored->capturedAt, &error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(read->times, stored->legTimes);
        QCOMPARE(read->locationLabel, u"Van Dam (Venlo)"_s);
        // Writing the parsed times with the parsed label must give the same text again, so nothing
        // in the block was lost or altered.
        QCOMPARE(read->times.toNotesBlock(read->locationLabel), block);
    }

    // The year is chosen to lie nearest the reference, 00:05 on 1 January 2027. The stamp 31/12
    // 23:50 is 15 minutes away in 2026 but almost a year away in 2027, so it gets 2026; 01/01
    // 00:20 gets 2027. Simply copying the reference's year would move the arrival to after the
    // departure.
    void legBlockYearNearestToReference()
    {
        CmrLegTimes times;
        times.arrivedPickup = localTime(2026, 12, 31, 23, 50);
        times.leftTerminal = localTime(2027, 1, 1, 0, 20);
        const std::optional<CmrLegNotes> read
            = CmrLegNotes::fromBoxText(times.toNotesBlock(QString()), localTime(2027, 1, 1, 0, 5));
        QVERIFY(read);
        QCOMPARE(read->times, times);
    }

    // Free text loses its trailing blanks and is parted from the block by one empty line; a box of
    // blanks becomes the block alone. An older block is replaced where it stands, so "PIN 4411"
    // stays after it. Without an end marker there is no telling where a block stops, so the start
    // marker is kept as text and a new block is added below it.
    void legBlockPlacement_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("expected");
        const QString block = u"--- CMR leg times ---\nLeft terminal: 05/03 07:04\n--- /leg ---"_s;
        QTest::newRow("empty box") << u"  \n"_s << block;
        QTest::newRow("text without block") << u"Bel vooraf \n"_s << u"Bel vooraf\n\n"_s + block;
        QTest::newRow("older block in the middle")
            << u"Bel vooraf  \n\n\n--- CMR leg times ---\nTook container: 05/03 06:00\n--- /leg ---\nPIN 4411"_s
            << u"Bel vooraf\n\n"_s + block + u"\nPIN 4411"_s;
        QTest::newRow("block alone") << u"--- CMR leg times ---\n--- /leg ---"_s << block;
        QTest::newRow("start marker without end")
            << u"Bel vooraf\n--- CMR leg times ---"_s
            << u"Bel vooraf\n--- CMR leg times ---\n\n"_s + block;
    }

    void legBlockPlacement()
    {
        QFETCH(QString, box);
        QFETCH(QString, expected);
        const QString block = u"--- CMR leg times ---\nLeft terminal: 05/03 07:04\n--- /leg ---"_s;
        QCOMPARE(CmrLegTimes::withNotesBlock(box, block), expected);
    }

    // An end marker without a start marker is ordinary text. The result is then present but empty,
    // with no error, which differs from the missing result of a malformed block.
    void boxWithoutBlockHasNoTimes()
    {
        QString error;
        const std::optional<CmrLegNotes> read = CmrLegNotes::fromBoxText(
            u"Bel vooraf\n--- /leg ---"_s, localTime(2026, 3, 5, 7, 0), &error);
        QVERIFY(read);
        QVERIFY(read->times.isEmpty());
        QVERIFY(error.isEmpty());
    }

    // A stamp has no year of its own: without a reference it cannot be dated.
    void legBlockNeedsAReferenceTime()
    {
        CmrLegTimes times;
        times.leftTerminal = localTime(2026, 3, 5, 7, 4);
        QString error;
        QVERIFY(!CmrLegNotes::fromBoxText(times.toNotesBlock(QString()), QDateTime(), &error));
        QVERIFY2(error.contains(u"reference"_s), qPrintable(error));
        // Text without a block holds nothing to be dated, so an invalid reference does no harm
        // here.
        QVERIFY(CmrLegNotes::fromBoxText(u"Bel vooraf"_s, QDateTime()));
    }

    // Each reason is a fragment the error must contain, mostly the offending text itself, so the
    // message points at the bad line. Values out of range are refused and not rolled over: 31/02
    // does not become a day in March. A leg listed twice is an error, since neither 07:04 nor
    // 08:00 could be preferred.
    void malformedLegBlockIsReported_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("reason");
        const QString start = u"Bel vooraf\n--- CMR leg times ---\n"_s;
        QTest::newRow("no end marker")
            << start + u"Left terminal: 05/03 07:04"_s << u"end marker"_s;
        QTest::newRow("unknown leg") << start + u"Lunch: 05/03 07:04\n--- /leg ---"_s << u"Lunch"_s;
        QTest::newRow("day that does not exist")
            << start + u"Left terminal: 31/02 07:04\n--- /leg ---"_s << u"31/02"_s;
        QTest::newRow("hour out of range")
            << start + u"Left terminal: 05/03 25:04\n--- /leg ---"_s << u"25:04"_s;
        QTest::newRow("stamp without minutes")
            << start + u"Left terminal: 05/03 7\n--- /leg ---"_s << u"05/03 7"_s;
        QTest::newRow("unclosed label")
            << start + u"Left terminal: 05/03 07:04 (ECT\n--- /leg ---"_s << u"(ECT"_s;
        QTest::newRow("leg twice")
            << start + u"Left terminal: 05/03 07:04\nLeft terminal: 05/03 08:00\n--- /leg ---"_s
            << u"twice"_s;
    }

    void malformedLegBlockIsReported()
    {
        QFETCH(QString, box);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!CmrLegNotes::fromBoxText(box, localTime(2026, 3, 5, 7, 0), &error));
        QVERIFY2(error.contains(reason), qPrintable(error));

        // The note carrying such a box still reads and writes as usual.
        CmrDocument note = filledNote();
        // Parsing the block is separate from reading the note, so a malformed box must not make a
        // stored note unreadable. It comes back as plain text with only its outer blanks trimmed.
        note.senderInstructions = box;
        const std::optional<CmrDocument> stored = CmrDocument::fromJson(note.toJson(), now);
        QVERIFY(stored);
        QCOMPARE(stored->senderInstructions, box.trimmed());
    }

    // Case and surrounding blanks are ignored, and three different words mean finished. Another
    // word, or no code at all, reads as draft.
    void docStatusFromCode_data()
    {
        QTest::addColumn<std::optional<QString>>("code");
        QTest::addColumn<CmrDocStatus>("status");
        QTest::newRow("DONE with blank") << std::optional(u"DONE "_s) << CmrDocStatus::finished;
        QTest::newRow("submitted") << std::optional(u"submitted"_s) << CmrDocStatus::finished;
        QTest::newRow("finished") << std::optional(u"Finished"_s) << CmrDocStatus::finished;
        QTest::newRow("open") << std::optional(u"open"_s) << CmrDocStatus::draft;
        QTest::newRow("none") << std::optional<QString>() << CmrDocStatus::draft;
    }

    void docStatusFromCode()
    {
        QFETCH(std::optional<QString>, code);
        QFETCH(CmrDocStatus, status);
        QCOMPARE(CmrDocStatuses::fromCode(code), status);
    }

    // A trip id of blanks counts as none. The key is then "cmr:" plus the note id, which here
    // gives "cmr:cmr-7"; a real trip id is only trimmed.
    void tripKey_data()
    {
        QTest::addColumn<QString>("tripId");
        QTest::addColumn<QString>("key");
        QTest::newRow("no trip") << QString() << u"cmr:cmr-7"_s;
        QTest::newRow("trip of blanks") << u"   "_s << u"cmr:cmr-7"_s;
        QTest::newRow("trip") << u" trip-12 "_s << u"trip-12"_s;
    }

    void tripKey()
    {
        QFETCH(QString, tripId);
        QFETCH(QString, key);
        CmrDocument note = filledNote();
        note.tripId = tripId;
        QCOMPARE(CmrCloudRecord::resolveTripKey(note), key);
    }

    // A phone of blanks falls back to the driver id of the note, while a given phone is trimmed
    // and wins. The container number comes from the linked container, normalised, and not from the
    // rig.
    void recordOfANote()
    {
        CmrDocument note = filledNote();
        note.linkedContainerNo = u" tghu7654321 "_s;
        const CmrCloudRecord record = CmrCloudRecord::fromDocument(
            CmrBlankKind::iruClassic, note, u"  "_s, CmrDocStatus::finished, now);
        QCOMPARE(record.containerNumber, u"TGHU7654321"_s);
        QCOMPARE(record.tripId, u"trip-12"_s);
        QCOMPARE(record.driverPhone, note.driverId);
        QCOMPARE(record.updatedAt, now);
        QCOMPARE(CmrCloudRecord::fromDocument(CmrBlankKind::brenmoor, note, u" 0612 "_s,
                                              CmrDocStatus::draft, now)
                     .driverPhone,
                 u"0612"_s);
    }

    // The status is stored as a column only, while the blank kind and the phone are also written
    // into the payload beside the note. Reading must bring the two together into an equal record.
    void recordRowRoundTrip()
    {
        const CmrCloudRecord record = CmrCloudRecord::fromDocument(
            CmrBlankKind::iruClassic, filledNote(), u"31612345678"_s, CmrDocStatus::finished, now);
        const QJsonObject row = record.toUpsertRow();
        QCOMPARE(row.value(u"blank_kind").toString(), u"iruClassic"_s);
        QCOMPARE(row.value(u"status").toString(), u"finished"_s);
        QCOMPARE(row.value(u"payload").toObject().keys(),
                 (QStringList{u"blankKind"_s, u"document"_s, u"ownerPhone"_s}));
        const std::optional<CmrCloudRecord> read = CmrCloudRecord::fromRow(row, now);
        QVERIFY(read);
        QCOMPARE(*read, record);
    }

    void upsertRowColumns()
    {
        CmrCloudRecord record = CmrCloudRecord::fromDocument(CmrBlankKind::brenmoor, filledNote(),
                                                             u" 0612 "_s, CmrDocStatus::draft, now);
        // The company id is trimmed and put in lower case when the row is written. The container
        // and trip cleared below are filled again from the note, so an empty field of the record
        // does not produce an empty column.
        record.companyId = u" BrenMoor "_s;
        record.containerNumber.clear();
        record.tripId.clear();
        const QJsonObject row = record.toUpsertRow();
        QCOMPARE(row.value(u"company_id").toString(), u"brenmoor"_s);
        QCOMPARE(row.value(u"container_number").toString(), u"TGHU7654321"_s);
        QCOMPARE(row.value(u"trip_id").toString(), u"trip-12"_s);
        QCOMPARE(row.value(u"driver_phone").toString(), u"0612"_s);
        QCOMPARE(row.value(u"payload").toObject().value(u"ownerPhone").toString(), u"0612"_s);
    }

    // The first two rows are the same moment: 11:02 at an offset of 7200 seconds is 09:02 in UTC.
    // The third depends on the zone of the machine running the test.
    void updatedAtIsWrittenInUtc_data()
    {
        QTest::addColumn<QDateTime>("updatedAt");
        QTest::newRow("utc") << QDateTime(QDate(2026, 3, 5), QTime(9, 2), Qt::UTC);
        QTest::newRow("offset") << QDateTime(QDate(2026, 3, 5), QTime(11, 2), Qt::OffsetFromUTC,
                                             7200);
        QTest::newRow("local") << QDateTime(QDate(2026, 3, 5), QTime(9, 2)).toLocalTime();
    }

    void updatedAtIsWrittenInUtc()
    {
        QFETCH(QDateTime, updatedAt);
        CmrCloudRecord record;
        record.document = filledNote();
        record.updatedAt = updatedAt;
        const QString written = record.toUpsertRow().value(u"updated_at").toString();
        QVERIFY2(written.endsWith(u'Z'), qPrintable(written));
        // The comparison is by moment, so it holds although the text is in UTC and the value may
        // not be.
        QCOMPARE(QDateTime::fromString(written, Qt::ISODateWithMs), updatedAt);
    }

    void payloadAsTextOrObject()
    {
        const QJsonObject row = CmrCloudRecord::fromDocument(CmrBlankKind::iruClassic, filledNote(),
                                                             u"0612"_s, CmrDocStatus::draft, now)
                                    .toUpsertRow();
        // The same payload is put in as compact JSON text instead of an object; both forms must
        // give equal records.
        QJsonObject textRow = row;
        textRow.insert(
            u"payload"_s,
            QString::fromUtf8(
                QJsonDocument(row.value(u"payload").toObject()).toJson(QJsonDocument::Compact)));
        const std::optional<CmrCloudRecord> fromObject = CmrCloudRecord::fromRow(row, now);
        const std::optional<CmrCloudRecord> fromText = CmrCloudRecord::fromRow(textRow, now);
        QVERIFY(fromObject && fromText);
        QCOMPARE(*fromText, *fromObject);
    }

    // Covers a payload of the wrong type, text that does not parse, text that parses to a list,
    // and an object whose document is not an object. None of them may fail the row as long as its
    // columns identify the note.
    void unusablePayloadFallsBackToColumns_data()
    {
        QTest::addColumn<QJsonValue>("payload");
        QTest::newRow("json list") << QJsonValue(QJsonArray{1, 2});
        QTest::newRow("text that is not json") << QJsonValue(u"{document:"_s);
        QTest::newRow("text of a list") << QJsonValue(u"[{}]"_s);
        QTest::newRow("number") << QJsonValue(3);
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("document not an object") << QJsonValue(QJsonObject{{u"document"_s, u"x"_s}});
    }

    // The note is rebuilt from the columns, with "unknown" for the driver because the row has no
    // phone. The container number stays as written inside the note but is in upper case on the
    // record. Both times become the time passed in: created_at, though present, is not used for
    // them.
    void unusablePayloadFallsBackToColumns()
    {
        QFETCH(QJsonValue, payload);
        QJsonObject row = minimalRow();
        if (!payload.isUndefined())
            row.insert(u"payload"_s, payload);
        const std::optional<CmrCloudRecord> record = CmrCloudRecord::fromRow(row, now);
        QVERIFY(record);
        QCOMPARE(record->document.cmrId, u"cmr-9"_s);
        QCOMPARE(record->document.driverId, u"unknown"_s);
        QCOMPARE(record->document.rig.container.number, u"msku1234565"_s);
        QCOMPARE(record->driverPhone, u"unknown"_s);
        QCOMPARE(record->containerNumber, u"MSKU1234565"_s);
        QCOMPARE(record->tripId, u"trip-3"_s);
        QCOMPARE(record->blankKind, CmrBlankKind::brenmoor);
        QCOMPARE(record->status, CmrDocStatus::draft);
        QCOMPARE(record->updatedAt, now);
        QCOMPARE(record->document.capturedAt, now);
    }

    // The driver has a replacement value, but the note id and the company do not, so a row without
    // payload must carry both. The error is the one from reading a note, passed on unchanged.
    void rowWithoutNoteFails()
    {
        QJsonObject row = minimalRow();
        row.remove(u"cmr_id");
        QString error;
        QVERIFY(!CmrCloudRecord::fromRow(row, now, &error));
        QCOMPARE(error, u"CmrDocument.fromJson: missing cmrId/driverId/companyId"_s);

        // Starts from a full row again, so that only the company is missing this time.
        row = minimalRow();
        row.remove(u"company_id");
        QVERIFY(!CmrCloudRecord::fromRow(row, now, &error));
    }

    // The payload's kind wins over the column when it is text, and it is trimmed before comparing.
    // A payload kind that is null or not text is passed over, so the column decides. Unrecognised
    // text, or no kind in either place, gives brenmoor.
    void blankKindReading_data()
    {
        QTest::addColumn<QJsonValue>("payloadKind");
        QTest::addColumn<QJsonValue>("columnKind");
        QTest::addColumn<CmrBlankKind>("kind");
        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("column only")
            << none << QJsonValue(u"iruClassic"_s) << CmrBlankKind::iruClassic;
        QTest::newRow("payload wins")
            << QJsonValue(u"brenmoor"_s) << QJsonValue(u"iruClassic"_s) << CmrBlankKind::brenmoor;
        QTest::newRow("payload other text")
            << QJsonValue(u"a4"_s) << none << CmrBlankKind::brenmoor;
        QTest::newRow("payload with blanks")
            << QJsonValue(u" iruClassic "_s) << none << CmrBlankKind::iruClassic;
        QTest::newRow("payload null") << QJsonValue(QJsonValue::Null) << QJsonValue(u"iruClassic"_s)
                                      << CmrBlankKind::iruClassic;
        QTest::newRow("payload not text")
            << QJsonValue(1) << QJsonValue(u"iruClassic"_s) << CmrBlankKind::iruClassic;
        QTest::newRow("neither") << none << none << CmrBlankKind::brenmoor;
    }

    void blankKindReading()
    {
        QFETCH(QJsonValue, payloadKind);
        QFETCH(QJsonValue, columnKind);
        QFETCH(CmrBlankKind, kind);
        QJsonObject row = minimalRow();
        // The note in the payload is complete, so the kind is the only thing that varies between
        // rows.
        QJsonObject payload{{u"document"_s, filledNote().toJson()}};
        if (!payloadKind.isUndefined())
            payload.insert(u"blankKind"_s, payloadKind);
        row.insert(u"payload"_s, payload);
        if (!columnKind.isUndefined())
            row.insert(u"blank_kind"_s, columnKind);
        const std::optional<CmrCloudRecord> record = CmrCloudRecord::fromRow(row, now);
        QVERIFY(record);
        QCOMPARE(record->blankKind, kind);
    }

    // Where a column and the payload disagree, the record takes the column, but the note inside is
    // left as stored. Here the record is cmr-9 with MSKU1234565 while its note remains cmr-7 with
    // the link TGHU7654321.
    void columnsTakePrecedence()
    {
        QJsonObject row = minimalRow();
        row.insert(
            u"payload"_s,
            QJsonObject{{u"document"_s, filledNote().toJson()}, {u"ownerPhone"_s, u" 0687 "_s}});
        row.insert(u"status"_s, u"submitted"_s);
        // This form has a space in place of the T and an offset of hours only. 09:02 at +02 is
        // 07:02 in UTC, and the offset of 7200 seconds must be kept as well, which the comparison
        // by moment would not reveal.
        row.insert(u"updated_at"_s, u"2026-03-05 09:02:00+02"_s);
        std::optional<CmrCloudRecord> record = CmrCloudRecord::fromRow(row, now);
        QVERIFY(record);
        QCOMPARE(record->containerNumber, u"MSKU1234565"_s);
        QCOMPARE(record->document.effectiveLinkedContainer(), u"TGHU7654321"_s);
        QCOMPARE(record->cmrId, u"cmr-9"_s);
        QCOMPARE(record->document.cmrId, u"cmr-7"_s);
        QCOMPARE(record->status, CmrDocStatus::finished);
        // The row has no phone column yet, so the payload's ownerPhone is used, trimmed.
        QCOMPARE(record->driverPhone, u"0687"_s);
        QCOMPARE(record->updatedAt, QDateTime(QDate(2026, 3, 5), QTime(7, 2), Qt::UTC));
        QCOMPARE(record->updatedAt.offsetFromUtc(), 7200);

        // Now the other way round: the phone column is present and wins over ownerPhone, while the
        // container and trip columns are gone and their values come from the note.
        row.insert(u"driver_phone"_s, u"0612"_s);
        row.remove(u"container_number");
        row.remove(u"trip_id");
        record = CmrCloudRecord::fromRow(row, now);
        QVERIFY(record);
        QCOMPARE(record->driverPhone, u"0612"_s);
        QCOMPARE(record->containerNumber, u"TGHU7654321"_s);
        QCOMPARE(record->tripId, u"trip-12"_s);
    }
};

QTEST_GUILESS_MAIN(TestCmrRecords)
#include "tst_cmr_records.moc"
