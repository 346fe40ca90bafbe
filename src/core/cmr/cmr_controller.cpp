/*
 * Makes notes, merges recognised text into them and submits them. A new note is filled in order:
 * position, driver and carrier, rig numbers, then the box texts built from those numbers. A
 * photo's text takes one of two paths: a planning text replaces each box it has a value for, while
 * a terminal paper also asks the vehicle registry and finally puts the typed boxes back. The
 * merging methods return a changed copy, so the caller has to take over the result. Between calls
 * only the last logged note is remembered, for submit() to compare with.
 */
#include "cmr_controller.h"

#include "cmr_field_accessor.h"
#include "cmr_photo_text_reader.h"
#include "cmr_vehicle_lookup.h"
#include "cmr_visit_sections.h"

#include "core/models/cmr/cmr_cloud_record.h"
#include "core/platform/clock.h"
#include "core/positioning/position_source.h"
#include "core/recognition/cmr_ocr_service.h"
#include "services/backend/data_sender.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The parsed value when it is not blank, else the note's.
QString picked(const QString &parsed, const QString &current)
{
    // Text of nothing but spaces counts as blank: "  " leaves the current value, while " 12 "
    // gives "12".
    const QString value = parsed.trimmed();
    return value.isEmpty() ? current : value;
}

QString coordinate(double degrees)
{
    // The shortest text that reads back as the same double, with a point as decimal sign in every
    // locale: 51.9 gives "51.9".
    return QString::number(degrees, 'g', QLocale::FloatingPointShortest);
}

// The merged note with the boxes as they stood before: each box's own text, and the numbers
// that writing the box takes out of its text.
CmrDocument withBoxesKept(CmrDocument merged, const CmrDocument &before,
                          const QSet<CmrFieldId> &boxes)
{
    for (const CmrFieldId box : boxes) {
        // A box without a text of its own yields a null member pointer and is passed over; its
        // numbers, if it holds one of those below, are still put back.
        if (QString CmrDocument::*const own = CmrFields::textField(box))
            merged.*own = before.*own;
    }
    // Without this step a typed box would stand beside a container or seal number that came from
    // the scan.
    if (boxes.contains(CmrFieldId::marksAndNumbers)) {
        merged.rig.container = before.rig.container;
        merged.rig.seal = before.rig.seal;
    }
    if (boxes.contains(CmrFieldId::senderInstructions))
        merged.rig.chassis = before.rig.chassis;
    if (boxes.contains(CmrFieldId::carrierReservations))
        merged.rig.truck = before.rig.truck;
    return merged;
}

} // namespace

CmrController::CmrController(DataSender &backend, CmrVehicleLookup &vehicles,
                             CmrPhotoTextReader &photoText, PositionSource &positions, Clock &clock,
                             QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_vehicles(vehicles)
    , m_photoText(photoText)
    , m_positions(positions)
    , m_clock(clock)
{
}

Guarded<CmrDocument> CmrController::createDraft(AuthSession session, DraftSetup setup)
{
    // The note opens at the driver's choice of blank: the last fix serves as where it was made.
    auto locating = m_positions.lastKnownOrCurrentPosition(positionLimit);
    // Without a fix the note is made all the same, only its coordinates are not filled.
    const std::optional<PositionFix> fix = co_await locating;

    // One reading of the clock serves both the id and the capture time, so the id is that moment
    // in milliseconds since the epoch.
    const QDateTime now = m_clock.now();
    CmrDocument note;
    note.cmrId = QString::number(now.toMSecsSinceEpoch());
    note.companyId = setup.companyId;
    note.driverId = setup.driverId;
    note.tripId = setup.tripId;
    note.capturedAt = now;
    if (fix)
        note.coordinates = coordinate(fix->latitude) + u", "_s + coordinate(fix->longitude);
    note = withSessionDriver(note, session);
    if (const std::optional<CompanyProfile> &profile = session.companyProfile())
        note = withCarrier(note, *profile);

    // The live rig is assigned as a whole and therefore has to come first; the parts handed over
    // then replace it one by one. With only a container given, the truck, chassis and seal remain
    // those of the live status.
    if (const std::optional<LiveDriverStatus> &live = setup.liveStatus)
        note.rig = live->rig;
    if (!setup.rig.truck.isEmpty())
        note.rig.truck = setup.rig.truck;
    if (!setup.rig.chassis.isEmpty())
        note.rig.chassis = setup.rig.chassis;
    if (!setup.rig.container.isEmpty())
        note.rig.container = setup.rig.container;
    if (!setup.rig.seal.isEmpty())
        note.rig.seal = setup.rig.seal;
    note.legTimes.tookContainer = setup.tookContainerAt;

    // The box texts are made from the note, so this and the two templates below have to follow the
    // rig numbers.
    const QString marks = CmrFieldAccessor::read(note, CmrFieldId::marksAndNumbers);
    if (!marks.isEmpty())
        note.marksAndNumbers = marks;
    if (note.senderInstructions.trimmed().isEmpty())
        note.senderInstructions
            = CmrVisitSections::formatBox13(CmrFieldAccessor::chassisLine(note), {});
    if (note.carrierReservations.trimmed().isEmpty())
        note.carrierReservations
            = CmrVisitSections::formatBox18(CmrFieldAccessor::truckLine(note), {});

    // Comes last because it rebuilds box 6 from the container and seal settled above; with no
    // number, tare or payload to write, the text set above remains.
    co_return applyExteriorContainer(note, setup.container);
}

CmrDocument CmrController::withSessionDriver(const CmrDocument &document,
                                             const AuthSession &session)
{
    CmrDocument note = document;
    if (const std::optional<CargoCard> &card = session.cargoCard()) {
        note.cardNumber = card->cardNumber;
        note.driverName = card->driverName;
    } else {
        // A number left from an earlier card would otherwise stand beside the name of a driver who
        // has none.
        note.cardNumber.clear();
        note.driverName = session.name();
    }
    return note;
}

CmrDocument CmrController::withCarrier(const CmrDocument &document, const CompanyProfile &profile)
{
    CmrDocument note = document;
    // All three are replaced together, blank profile values included, so the note cannot mix the
    // details of two companies.
    note.carrierName = profile.legalName;
    note.carrierAddress = profile.address;
    note.carrierVat = profile.vatId;
    return note;
}

CmrDocument CmrController::applyExteriorContainer(const CmrDocument &document,
                                                  const ContainerMarkings &markings)
{
    CmrDocument note = document;
    const QString type = markings.containerType.trimmed().toUpper();
    if (!type.isEmpty() && note.packingMethod.trimmed().isEmpty())
        note.packingMethod = type;
    // A decimal comma becomes a point, so "67,7" is written as "67.7".
    const QString cubage = markings.cubatureM3.trimmed().replace(u',', u'.');
    if (!cubage.isEmpty() && note.volumeM3.trimmed().isEmpty())
        note.volumeM3 = cubage;

    const QString tare = markings.tareKg.trimmed();
    const QString payload = markings.payloadKg.trimmed();
    const QString maxGross = markings.maxGrossKg.trimmed();
    // Box 6 is replaced as a whole, not extended. Container ABCU1234567 with a tare of 2200 and
    // nothing else gives "Container no: ABCU1234567" and, on the next line, "Tare: 2200 kg". The
    // maximum gross weight is not written here, only in box 9. When there is no line at all, the
    // old text stays.
    QStringList marks;
    if (!note.rig.container.isEmpty())
        marks << u"Container no: "_s + note.rig.container.number;
    if (!note.rig.seal.isEmpty())
        marks << u"Zegel: "_s + note.rig.seal.number;
    if (!tare.isEmpty())
        marks << u"Tare: "_s + tare + u" kg"_s;
    if (!payload.isEmpty())
        marks << u"Payload: "_s + payload + u" kg"_s;
    if (!marks.isEmpty())
        note.marksAndNumbers = marks.join(u'\n');

    // The bare value stands beside its finished text because the label keeps the text from ever
    // being empty; only the value shows whether there is something to write.
    const std::pair<QString, QString> goods[]{
        {type, u"Container type: "_s + type},
        {tare, u"Tare: "_s + tare + u" kg"_s},
        {payload, u"Payload: "_s + payload + u" kg"_s},
        {maxGross, u"Max gross (CSC): "_s + maxGross + u" kg"_s},
        {cubage, u"Cubage: "_s + cubage + u" m³"_s},
    };
    for (const auto &[value, piece] : goods) {
        // Looking for the whole piece, whatever its case, lets the same markings be applied twice
        // without repeating them. A different value is a different piece: after "Tare: 2200 kg", a
        // tare of 2250 is added beside it.
        if (value.isEmpty() || note.goodsDescription.toUpper().contains(piece.toUpper()))
            continue;
        note.goodsDescription
            = note.goodsDescription.isEmpty() ? piece : note.goodsDescription + u" · "_s + piece;
    }
    return note;
}

CmrDocument CmrController::applyPlanningText(const CmrDocument &document, const QString &text)
{
    // The planning parser gets normalised text, whereas applyTerminalText() hands its parser the
    // text as it was read.
    const QString normalised = CmrOcrService::normalizeOcrText(text);
    return mergePlanning(document, CmrOcrService::parsePlanningText(normalised));
}

CmrDocument CmrController::mergePlanning(const CmrDocument &document,
                                         const CmrOcrParseResult &parsed)
{
    CmrDocument note = document;
    // A parsed value wins over what the note already holds, so a second planning text replaces the
    // boxes of the first wherever it has something to say.
    note.sender = picked(parsed.sender, note.sender);
    note.consignee = picked(parsed.consignee, note.consignee);
    note.placeOfDelivery = picked(parsed.placeOfDelivery, note.placeOfDelivery);
    note.placeAndDateTakingOver
        = picked(parsed.placeAndDateTakingOver, note.placeAndDateTakingOver);
    note.attachedDocuments = picked(parsed.attachedDocuments, note.attachedDocuments);
    note.marksAndNumbers = picked(parsed.marksAndNumbers, note.marksAndNumbers);
    note.goodsDescription = picked(parsed.goodsDescription, note.goodsDescription);
    note.grossWeightKg = picked(parsed.grossWeightKg, note.grossWeightKg);
    note.packageCount = picked(parsed.packageCount, note.packageCount);
    note.packingMethod = picked(parsed.packingMethod, note.packingMethod);
    note.specialAgreements = picked(parsed.specialAgreements, note.specialAgreements);
    note.freightPayment = picked(parsed.freightPayment, note.freightPayment);
    note.establishedAt = picked(parsed.establishedAt, note.establishedAt);
    note.rig.container.number = picked(parsed.containerNo, note.rig.container.number);
    note.rig.seal.number = picked(parsed.sealNo, note.rig.seal.number);
    note.rawOcrText = withRecognisedText(note.rawOcrText, parsed.sourceText, u"planning");
    return note;
}

Guarded<CmrDocument> CmrController::applyTerminalText(CmrDocument document, QString text,
                                                      QSet<CmrFieldId> typedBoxes)
{
    const CmrOcrParseResult parsed = CmrOcrService::parseTerminalText(text);
    // The given document is left untouched from here on: the earlier board numbers and the typed
    // boxes put back at the end are taken from it.
    CmrDocument note = document;
    note.rawOcrText = withRecognisedText(note.rawOcrText, parsed.sourceText, u"driver");
    // A plate for a box the driver typed is not even looked up: he keeps his own.
    if (!parsed.truckPlate.isEmpty() && !typedBoxes.contains(CmrFieldId::carrierReservations)) {
        const VehicleType truck = VehicleType::truck;
        note = co_await withRegisteredPlate(note, parsed.truckPlate, truck,
                                            document.rig.truck.internal);
    }
    // Continues from the note the truck lookup returned; starting again from the given document
    // would lose the truck.
    if (!parsed.chassisPlate.isEmpty() && !typedBoxes.contains(CmrFieldId::senderInstructions)) {
        const VehicleType chassis = VehicleType::chassis;
        note = co_await withRegisteredPlate(note, parsed.chassisPlate, chassis,
                                            document.rig.chassis.internal);
    }
    // Follows the truck lookup because the text is read from the note as it stands now. A typed
    // box 18 gets its own text back at the end.
    note.carrierReservations = CmrFieldAccessor::read(note, CmrFieldId::carrierReservations);
    // The container and seal have to be in the note before the markings are applied, since box 6
    // is built from them.
    if (!parsed.containerNo.isEmpty())
        note.rig.container.number = parsed.containerNo.toUpper();
    if (!parsed.sealNo.isEmpty())
        note.rig.seal.number = parsed.sealNo.toUpper();
    // The packing method stands in when the paper names no container type.
    note = applyExteriorContainer(note,
                                  {.containerType = parsed.containerType.isEmpty()
                                       ? parsed.packingMethod
                                       : parsed.containerType,
                                   .tareKg = parsed.tareKg,
                                   .maxGrossKg = parsed.maxGrossKg,
                                   .payloadKg = parsed.payloadKg,
                                   .cubatureM3 = parsed.cubatureM3});
    // Marks read from the paper itself replace the box 6 text just built, so this has to come
    // after it.
    const QString marks = parsed.marksAndNumbers.trimmed();
    if (!marks.isEmpty())
        note.marksAndNumbers = marks;
    // The last step, because the steps above write into boxes without asking whether the driver
    // typed them.
    co_return withBoxesKept(note, document, typedBoxes);
}

Guarded<CmrDocument> CmrController::withRegisteredPlate(CmrDocument document, QString plate,
                                                        VehicleType type, QString boardBefore)
{
    const std::optional<VehicleUnit> unit
        = co_await m_vehicles.resolveUnit(document.companyId, plate, type);
    // The plate as read and the earlier board are the fallback, and the registry replaces each
    // only with a value that is not empty. A plate read as "ab12cd" that the registry does not
    // know becomes "AB12CD" with the old board; a known unit with board 21 but no plate gives
    // "AB12CD" with 21.
    QString registeredPlate = plate.toUpper();
    QString board = boardBefore;
    if (unit) {
        if (!unit->primaryPlate().isEmpty())
            registeredPlate = unit->primaryPlate();
        if (!unit->primaryInternal().isEmpty())
            board = unit->primaryInternal();
    }
    // Every type other than truck is written to the chassis, so a further vehicle type would need
    // its own case here.
    RigUnit &written = type == VehicleType::truck ? document.rig.truck : document.rig.chassis;
    written = {registeredPlate, board};
    co_return document;
}

Guarded<CmrController::ScanResult> CmrController::scanPhoto(QString imagePath, CmrDocument document,
                                                            CmrScanKind kind,
                                                            QSet<CmrFieldId> typedBoxes)
{
    const CmrPhotoTextReader::Reading reading = co_await m_photoText.readText(imagePath);
    if (!reading.ok())
        co_return ScanResult{.document = document, .error = reading.error};
    // The typed boxes have no say in this branch: a planning value replaces what stands in its
    // box, typed or not.
    if (kind == CmrScanKind::planning)
        co_return ScanResult{.document = applyPlanningText(document, reading.text), .error = {}};
    auto merging = applyTerminalText(document, reading.text, typedBoxes);
    const CmrDocument merged = co_await merging;
    co_return ScanResult{.document = merged, .error = {}};
}

Guarded<CmrController::Submission> CmrController::submit(CmrDocument document,
                                                         CmrBlankKind blankKind)
{
    const CmrCloudRecord record = CmrCloudRecord::fromDocument(
        blankKind, document, document.driverId, CmrDocStatus::finished, m_clock.now());
    Submission submission;
    // The save is sent on every try, also for a note logged before. If the first try logs the note
    // but fails to store it, a second try with the same note stores it and reports it as logged
    // without sending another event.
    submission.stored = co_await m_backend.upsertCmrCloudRecord(record);
    // The whole note is compared, so one changed after it was logged is logged again.
    if (m_lastLogged == document) {
        submission.logged = true;
        co_return submission;
    }
    submission.logged = co_await m_backend.submitCmrDocument(document);
    // Remembered only after success, so that an event that failed is sent on the next try.
    if (submission.logged)
        m_lastLogged = document;
    co_return submission;
}

QString CmrController::withRecognisedText(const QString &log, const QString &text, QStringView tag)
{
    if (text.trimmed().isEmpty())
        return log;
    // Each text goes under its tag, after what is already logged: "A" from a planning followed by
    // "B" from a terminal paper gives "[planning]", "A", an empty line, "[driver]" and "B". The
    // text is kept untrimmed.
    const QString entry = u"["_s + tag + u"]\n"_s + text;
    return log.isEmpty() ? entry : log + u"\n\n"_s + entry;
}
