/*
 * Checks how a note's box texts and the numbers of its container, seal, truck and chassis are
 * derived from each other. Reading turns the note's fields into text, while writing stores the
 * text and picks numbers out of its lines. QtTest runs read and write once for each row that
 * read_data and write_data add, and the rows reach them through columns fetched by name. The last
 * test joins both directions by writing back what was read. Everything works on notes held in
 * memory.
 */
#include "cmr_test_notes.h"
#include "core/cmr/cmr_field_accessor.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using CmrTestNotes::note;

// Each call starts from a fresh note, so no row sees another's changes. The parameter is a plain
// function pointer, which means that only lambdas without captures can be passed.
CmrDocument with(void (*change)(CmrDocument &))
{
    CmrDocument changed = note();
    change(changed);
    return changed;
}

} // namespace

// The 24 boxes of a note: what each reads while its own text is empty, and what writing a box
// takes back into the note's numbers.
class TestCmrBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boxesAreNumberedInOrder()
    {
        const auto &all = CmrFields::all();
        QCOMPARE(all.size(), 24u);
        for (int box = 1; box <= 24; ++box) {
            // Box numbers start at 1 and the list at 0, so box 24 is found at index 23; the next
            // check goes the opposite way, from number to field.
            QCOMPARE(CmrFields::box(all[std::size_t(box - 1)]), box);
            QCOMPARE(CmrFields::fromBox(box), all[std::size_t(box - 1)]);
        }
        // 0 and 25 lie just outside the range on either side and must give no field, not the
        // nearest one.
        QCOMPARE(CmrFields::fromBox(0), std::nullopt);
        QCOMPARE(CmrFields::fromBox(25), std::nullopt);
        QCOMPARE(CmrFields::title(CmrFieldId::senderInstructions),
                 u"Chassis / Aankomst / Vertrek"_s);
        QCOMPARE(CmrFields::hint(CmrFieldId::goodsReceived), u"Marchandises reçues"_s);
        // The carrier box has no text member of its own, so code that goes through textField has
        // to leave this box out before using the pointer.
        QCOMPARE(CmrFields::textField(CmrFieldId::carrier), nullptr);
        QCOMPARE(CmrFields::textField(CmrFieldId::packageCount), &CmrDocument::packageCount);
    }

    // Column names and types must match the QFETCH lines in read(), or the fetch fails at run
    // time.
    void read_data()
    {
        QTest::addColumn<CmrDocument>("document");
        QTest::addColumn<CmrFieldId>("field");
        QTest::addColumn<QString>("text");

        QTest::newRow("6: container only")
            << with([](CmrDocument &d) { d.rig.container.number = u"MSKU1234565"_s; })
            << CmrFieldId::marksAndNumbers << u"Container no: MSKU1234565"_s;
        QTest::newRow("6: container and seal") << with([](CmrDocument &d) {
            d.rig.container.number = u"MSKU1234565"_s;
            d.rig.seal.number = u"AB123"_s;
        }) << CmrFieldId::marksAndNumbers << u"Container no: MSKU1234565\nZegel: AB123"_s;
        // With no number known the box is empty; no bare caption is left standing.
        QTest::newRow("6: neither") << note() << CmrFieldId::marksAndNumbers << QString();
        // The text in the box takes precedence, even though a container number is there to derive
        // one from.
        QTest::newRow("6: own text wins") << with([](CmrDocument &d) {
            d.marksAndNumbers = u"hand"_s;
            d.rig.container.number = u"MSKU1234565"_s;
        }) << CmrFieldId::marksAndNumbers << u"hand"_s;
        // The three captions appear even without a chassis, and the blank after "Chassis no:" is
        // part of the expected text.
        QTest::newRow("13: no chassis")
            << note() << CmrFieldId::senderInstructions << u"Chassis no: \nAankomst:\nVertrek:"_s;
        QTest::newRow("13: chassis") << with([](CmrDocument &d) {
            d.rig.chassis.plate = u"OA-12-BC"_s;
            d.rig.chassis.internal = u"77"_s;
        }) << CmrFieldId::senderInstructions
                                     << u"Chassis no: OA-12-BC / 77\nAankomst:\nVertrek:"_s;
        // The slash tells a board number from a plate. Without it, 77 would be read back as a
        // plate when the text is written again.
        QTest::newRow("13: board number alone keeps its separator")
            << with([](CmrDocument &d) { d.rig.chassis.internal = u"77"_s; })
            << CmrFieldId::senderInstructions << u"Chassis no: / 77\nAankomst:\nVertrek:"_s;
        QTest::newRow("16: carrier")
            << with([](CmrDocument &d) {
                   d.carrierName = u"Brenmoor BV"_s;
                   d.carrierVat = u"NL001"_s;
                   d.driverName = u"Олег"_s;
                   d.cardNumber = u"CC31612345678"_s;
               })
            << CmrFieldId::carrier
            << u"Brenmoor BV\nVAT: NL001\nDriver: Олег\nCard: CC31612345678"_s;
        QTest::newRow("17: pending next carrier")
            << with([](CmrDocument &d) { d.nextCarrier.pending = true; })
            << CmrFieldId::successiveCarriers
            << u"Наступний перевізник: очікується (CMR з контейнером)"_s;
        // Company requisites alone do not count as a next carrier, so the box stays empty.
        QTest::newRow("17: neither identity nor pending")
            << with([](CmrDocument &d) { d.nextCarrier.companyRequisites = u"KvK 1"_s; })
            << CmrFieldId::successiveCarriers << QString();
        // Unlike the chassis line of box 13, the truck line is left out altogether when there is
        // no truck.
        QTest::newRow("18: no truck")
            << note() << CmrFieldId::carrierReservations
            << u"Besteld:\nAanvang belading:\nEinde belading:\nAankomst losplaats:\n"
               "Aanvang lossing:\nEinde lossing:"_s;
        QTest::newRow("18: truck") << with([](CmrDocument &d) {
            d.rig.truck.plate = u"AB-12-CD"_s;
            d.rig.truck.internal = u"512"_s;
        }) << CmrFieldId::carrierReservations
                                   << u"Besteld:\nAanvang belading:\nEinde belading:\n"
                                      "Aankomst losplaats:\nAanvang lossing:\nEinde lossing:\n"
                                      "Truck: AB-12-CD / 512"_s;
        // Only the date of the capture time, 12 May 2026 at 08:00, is shown, in ISO form.
        QTest::newRow("21: capture date") << note() << CmrFieldId::establishedAt << u"2026-05-12"_s;
        QTest::newRow("1: no derived text") << note() << CmrFieldId::sender << QString();
    }
    void read()
    {
        QFETCH(CmrDocument, document);
        QFETCH(CmrFieldId, field);
        QFETCH(QString, text);
        QCOMPARE(CmrFieldAccessor::read(document, field), text);
    }

    // Each row gives a starting note, a box, the text written to it and the six numbers expected
    // afterwards. Numbers that the text does not touch must keep their starting value, so they are
    // listed too.
    void write_data()
    {
        QTest::addColumn<CmrDocument>("before");
        QTest::addColumn<CmrFieldId>("field");
        QTest::addColumn<QString>("text");
        // The numbers afterwards: container, seal, truck plate / board, chassis plate / board.
        QTest::addColumn<QStringList>("numbers");

        // Truck and chassis both start with a plate and a board number, so a row can show which of
        // the four a text replaces, clears or leaves alone.
        const CmrDocument rigged = with([](CmrDocument &d) {
            d.rig.truck.plate = u"AB-12-CD"_s;
            d.rig.truck.internal = u"512"_s;
            d.rig.chassis.plate = u"OA-12-BC"_s;
            d.rig.chassis.internal = u"77"_s;
        });
        // The numbers of the rigged note unchanged, expected wherever a text must not be taken for
        // a plate.
        const QStringList rig{{}, {}, u"AB-12-CD"_s, u"512"_s, u"OA-12-BC"_s, u"77"_s};

        // After a caption the value is cleaned up: "msku 123 4565" loses its blanks and is put in
        // upper case.
        QTest::newRow("6: labelled container, blanks removed")
            << note() << CmrFieldId::marksAndNumbers << u"Container no: msku 123 4565"_s
            << QStringList{u"MSKU1234565"_s, {}, {}, {}, {}, {}};
        // Without a caption the case of the line matters: the same characters in upper case would
        // have the form of a container number, as in the next row.
        QTest::newRow("6: bare lower-case line is neither container nor seal")
            << note() << CmrFieldId::marksAndNumbers << u"msku1234565"_s
            << QStringList{{}, {}, {}, {}, {}, {}};
        QTest::newRow("6: bare container number")
            << note() << CmrFieldId::marksAndNumbers << u"ABCD1234567"_s
            << QStringList{u"ABCD1234567"_s, {}, {}, {}, {}, {}};
        QTest::newRow("6: labelled seal")
            << note() << CmrFieldId::marksAndNumbers << u"Zegel: ab123"_s
            << QStringList{{}, u"AB123"_s, {}, {}, {}, {}};
        // A bare line that does not have the form of a container number may be taken as the seal,
        // but only while the note has none; the next-but-one row shows a known seal staying in
        // place.
        QTest::newRow("6: bare seal while none is known")
            << note() << CmrFieldId::marksAndNumbers << u"XK4471"_s
            << QStringList{{}, u"XK4471"_s, {}, {}, {}, {}};
        QTest::newRow("6: bare seal does not replace a known one")
            << with([](CmrDocument &d) { d.rig.seal.number = u"SEAL1"_s; })
            << CmrFieldId::marksAndNumbers << u"XK4471"_s
            << QStringList{{}, u"SEAL1"_s, {}, {}, {}, {}};
        // Lines are applied from top to bottom, so ABCD1234567 is set first and MSKU1234565 then
        // replaces it.
        QTest::newRow("6: a later line overrides")
            << note() << CmrFieldId::marksAndNumbers
            << u"Container: ABCD1234567\nContainer no: MSKU1234565"_s
            << QStringList{u"MSKU1234565"_s, {}, {}, {}, {}, {}};

        QTest::newRow("18: truck plate and board number")
            << note() << CmrFieldId::carrierReservations << u"Truck: ab-12-cd / 512"_s
            << QStringList{{}, {}, u"AB-12-CD"_s, u"512"_s, {}, {}};
        // In box 18 an empty value after the caption removes the plate AB-12-CD but leaves board
        // number 512. Box 13 treats its bare caption differently, as a row below shows.
        QTest::newRow("18: bare truck caption clears the plate only")
            << rigged << CmrFieldId::carrierReservations << u"Truck:"_s
            << QStringList{{}, {}, {}, u"512"_s, u"OA-12-BC"_s, u"77"_s};
        // A chassis line is also read in box 18, and the Ukrainian caption works like the Dutch
        // one.
        QTest::newRow("18: Ukrainian chassis caption")
            << rigged << CmrFieldId::carrierReservations << u"Шасі: XY-99-ZZ / 78"_s
            << QStringList{{}, {}, u"AB-12-CD"_s, u"512"_s, u"XY-99-ZZ"_s, u"78"_s};
        // What counts is the caption before the first colon, here "Aanvang belading". The word
        // "Truck" stands in the value, so the plate must survive.
        QTest::newRow("18: a time line naming a truck parking is no plate")
            << rigged << CmrFieldId::carrierReservations
            << u"Aanvang belading: 12/05 10:00 (Truck parking X)\nEinde belading:"_s << rig;
        QTest::newRow("18: a place naming a chassis depot is no plate")
            << rigged << CmrFieldId::carrierReservations
            << u"Einde lossing: 12/05 14:10 (Chassis depot Waalhaven)"_s << rig;
        // Without a colon there is no caption, even though the line starts with "Truck".
        QTest::newRow("18: a truck line without a colon is not read")
            << rigged << CmrFieldId::carrierReservations << u"Truck parking X"_s << rig;
        // Later colons belong to the value: splitting at the last one would leave just "CD".
        QTest::newRow("18: the value is split at the first colon")
            << note() << CmrFieldId::carrierReservations << u"Truck no: AB-12:CD"_s
            << QStringList{{}, {}, u"AB-12:CD"_s, {}, {}, {}};

        // The part before the slash is empty, so plate OA-12-BC stays and only the board number
        // changes, from 77 to 78.
        QTest::newRow("13: board number only")
            << rigged << CmrFieldId::senderInstructions << u"Chassis no: / 78"_s
            << QStringList{{}, {}, u"AB-12-CD"_s, u"512"_s, u"OA-12-BC"_s, u"78"_s};
        // An empty value leaves both chassis numbers alone here. Box 13 itself shows "Chassis no:"
        // when no chassis is known, so the caption by itself carries no information.
        QTest::newRow("13: bare caption changes nothing")
            << rigged << CmrFieldId::senderInstructions << u"Chassis no:"_s << rig;
        QTest::newRow("13: plate")
            << note() << CmrFieldId::senderInstructions << u"chassis no: xy-99-zz"_s
            << QStringList{{}, {}, {}, {}, u"XY-99-ZZ"_s, {}};
        QTest::newRow("13: an arrival at a chassis depot is no plate")
            << rigged << CmrFieldId::senderInstructions
            << u"Aankomst: 12/05 10:00 (Chassis depot)\nVertrek:"_s << rig;
        // The marker lines and the empty "Aankomst:" caption yield no numbers; only the chassis
        // line does.
        QTest::newRow("13: the section's own line round-trips")
            << note() << CmrFieldId::senderInstructions
            << u"--- Brenmoor 13 ---\nChassis no: OA-12-BC / 77\nAankomst:\n--- /13 ---"_s
            << QStringList{{}, {}, {}, {}, u"OA-12-BC"_s, u"77"_s};
    }
    void write()
    {
        QFETCH(CmrDocument, before);
        QFETCH(CmrFieldId, field);
        QFETCH(QString, text);
        QFETCH(QStringList, numbers);

        // The blanks in front and the line break behind are added so that the next check, against
        // the bare text, also covers trimming.
        const CmrDocument after = CmrFieldAccessor::write(before, field, u"  "_s + text + u"\n"_s);
        // The stored text is what was typed, apart from the trimming: "msku 123 4565" stays so in
        // the box while the number beside it is normalised. A carrier row cannot be added here,
        // since that box has no text member.
        QCOMPARE(after.*CmrFields::textField(field), text);
        // The order must match the numbers column: container, seal, truck plate and board, chassis
        // plate and board.
        const QStringList actual{after.rig.container.number, after.rig.seal.number,
                                 after.rig.truck.plate,      after.rig.truck.internal,
                                 after.rig.chassis.plate,    after.rig.chassis.internal};
        QCOMPARE(actual, numbers);
    }

    void plainBoxesAreStoredTrimmed()
    {
        for (const CmrFieldId field : CmrFields::all()) {
            // textField gives nullptr for the carrier, and applying a null member pointer below
            // would be undefined behaviour.
            if (field == CmrFieldId::carrier)
                continue;
            const CmrDocument written = CmrFieldAccessor::write(note(), field, u"  ECT Delta \n"_s);
            QCOMPARE(written.*CmrFields::textField(field), u"ECT Delta"_s);
        }
    }

    // Comparing the whole note shows that the attempt changes neither the carrier's name nor
    // anything else.
    void carrierIsNeverWritten()
    {
        const CmrDocument before = with([](CmrDocument &d) { d.carrierName = u"Brenmoor BV"_s; });
        QCOMPARE(CmrFieldAccessor::write(before, CmrFieldId::carrier, u"Other BV"_s), before);
    }

    // With board number 77 and no plate, box 13 reads "Chassis no: / 77". Writing that back must
    // again give an empty plate and 77, so reading a derived box and saving it unedited does not
    // alter the rig.
    void derivedBoxesWriteBackToTheSameNumbers()
    {
        // What a box reads is what writing it keeps: a board number alone stays a board number.
        const CmrDocument rigged = with([](CmrDocument &d) {
            d.rig.truck.internal = u"512"_s;
            d.rig.chassis.internal = u"77"_s;
        });
        // These two boxes are the ones that show the chassis and the truck; all four numbers are
        // checked after each, so neither write may disturb the other vehicle.
        for (const CmrFieldId field :
             {CmrFieldId::senderInstructions, CmrFieldId::carrierReservations}) {
            const CmrDocument written
                = CmrFieldAccessor::write(rigged, field, CmrFieldAccessor::read(rigged, field));
            QCOMPARE(written.rig.truck.plate, QString());
            QCOMPARE(written.rig.truck.internal, u"512"_s);
            QCOMPARE(written.rig.chassis.plate, QString());
            QCOMPARE(written.rig.chassis.internal, u"77"_s);
        }
    }
};

// Runs the tests with a QCoreApplication, as nothing here needs a GUI. The moc output has to
// follow the class, because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestCmrBoxes)
#include "tst_cmr_boxes.moc"
