/*
 * Gives a box's text as the note's own field or, when that is empty, as text built from the
 * vehicle, carrier and date fields, and takes an edit back into a changed copy of the note. A
 * write stores the trimmed text first, then runs the parser for box 6, 13 or 18, which goes line
 * by line and updates the rig numbers it recognises. Numbers the text does not mention stay as
 * they were. The labels that the derived text uses are among those the parsers accept, so text
 * read from a box can be written back.
 */
#include "cmr_field_accessor.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString joinPresent(const QStringList &parts, QStringView separator)
{
    QStringList present;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            present << part;
    }
    return present.join(separator);
}

QString vehicleLine(const RigUnit &unit)
{
    if (unit.plate.isEmpty() && !unit.internal.isEmpty())
        return u"/ "_s + unit.internal;
    return joinPresent({unit.plate, unit.internal}, u" / ");
}

QString afterFirstColon(const QString &line)
{
    // Later colons stay in the value; without a colon the result is empty.
    const qsizetype colon = line.indexOf(u':');
    return colon < 0 ? QString() : line.mid(colon + 1);
}

// Lines that the program writes with a vehicle's numbers begin with one of these labels. Only
// such lines are read back, and only after their first colon: a time stamp or a place name in
// another line ("Aanvang belading: 12/05 10:00 (Truck parking X)") is never taken for a plate.
const QRegularExpression truckLabel(u"^truck(?:\\s+(?:no|nr)\\.?)?\\s*:"_s,
                                    QRegularExpression::CaseInsensitiveOption);
const QRegularExpression chassisLabel(u"^chassis(?:\\s+(?:no|nr)\\.?)?\\s*:"_s,
                                      QRegularExpression::CaseInsensitiveOption);
const QRegularExpression chassisLabelAnyLanguage(u"^(?:chassis|шасі)(?:\\s+(?:no|nr)\\.?)?\\s*:"_s,
                                                 QRegularExpression::CaseInsensitiveOption);
// Tested once whitespace is removed, and in capitals only: "ABCU 123456 7" passes as
// "ABCU1234567".
const QRegularExpression containerNumber(u"^[A-Z]{4}[0-9]{7}$"_s);
const QRegularExpression bareSeal(u"^[A-Z0-9]{4,12}$"_s);
const QRegularExpression whitespace(u"\\s+"_s);

// The plate and board number after a vehicle label, split at "/" and trimmed.
QStringList labelledParts(const QString &line)
{
    // The split keeps empty parts, so at least one part comes back and callers may read parts[0]
    // unchecked. " / 77" gives an empty plate and "77".
    QStringList parts = afterFirstColon(line).split(u'/');
    for (QString &part : parts)
        part = part.trimmed();
    return parts;
}

QStringList trimmedLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

} // namespace

QString CmrFieldAccessor::read(const CmrDocument &document, CmrFieldId field)
{
    // Clearing a box brings the derived text back: writing an empty text to box 6 leaves the rig
    // numbers alone, so the next read builds the container and seal lines again.
    if (QString CmrDocument::*const own = CmrFields::textField(field)) {
        const QString &text = document.*own;
        if (!text.isEmpty())
            return text;
    }
    return derived(document, field);
}

QString CmrFieldAccessor::derived(const CmrDocument &document, CmrFieldId field)
{
    switch (field) {
    case CmrFieldId::marksAndNumbers: {
        const RigNumbers &rig = document.rig;
        return joinPresent(
            {rig.container.isEmpty() ? QString() : u"Container no: "_s + rig.container.number,
             rig.seal.isEmpty() ? QString() : u"Zegel: "_s + rig.seal.number},
            u"\n");
    }
    case CmrFieldId::senderInstructions:
        // The three captions stand even when no chassis is known, so this text is never empty.
        return QStringList{u"Chassis no: "_s + chassisLine(document), u"Aankomst:"_s, u"Vertrek:"_s}
            .join(u'\n');
    case CmrFieldId::carrier:
        return joinPresent(
            {document.carrierName, document.carrierAddress,
             document.carrierVat.isEmpty() ? QString() : u"VAT: "_s + document.carrierVat,
             document.driverName.isEmpty() ? QString() : u"Driver: "_s + document.driverName,
             document.cardNumber.isEmpty() ? QString() : u"Card: "_s + document.cardNumber},
            u"\n");
    case CmrFieldId::successiveCarriers:
        return document.nextCarrier.hasIdentity() || document.nextCarrier.pending
            ? document.nextCarrier.toField17Text()
            : QString();
    case CmrFieldId::carrierReservations: {
        // None of the time captions matches a vehicle label, so writing this text back takes
        // numbers from the truck line alone.
        QStringList lines{u"Besteld:"_s,         u"Aanvang belading:"_s,
                          u"Einde belading:"_s,  u"Aankomst losplaats:"_s,
                          u"Aanvang lossing:"_s, u"Einde lossing:"_s};
        const QString truck = truckLine(document);
        if (!truck.isEmpty())
            lines << u"Truck: "_s + truck;
        return lines.join(u'\n');
    }
    case CmrFieldId::establishedAt:
        return document.capturedAt.isValid() ? document.capturedAt.date().toString(Qt::ISODate)
                                             : QString();
    default:
        return QString();
    }
}

CmrDocument CmrFieldAccessor::write(const CmrDocument &document, CmrFieldId field,
                                    const QString &text)
{
    QString CmrDocument::*const own = CmrFields::textField(field);
    if (!own)
        return document;
    // The caller's note is left as it was; the edit and the parsed numbers go into this copy.
    CmrDocument written = document;
    const QString trimmed = text.trimmed();
    written.*own = trimmed;
    switch (field) {
    case CmrFieldId::marksAndNumbers:
        parseMarksAndNumbers(written, trimmed);
        break;
    case CmrFieldId::senderInstructions:
        parseSenderInstructions(written, trimmed);
        break;
    case CmrFieldId::carrierReservations:
        parseCarrierReservations(written, trimmed);
        break;
    default:
        break;
    }
    return written;
}

QString CmrFieldAccessor::chassisLine(const CmrDocument &document)
{
    return vehicleLine(document.rig.chassis);
}

QString CmrFieldAccessor::truckLine(const CmrDocument &document)
{
    return vehicleLine(document.rig.truck);
}

void CmrFieldAccessor::parseMarksAndNumbers(CmrDocument &document, const QString &text)
{
    for (const QString &line : trimmedLines(text)) {
        const QString upper = line.toUpper();
        if (upper.startsWith(u"CONTAINER NO:") || upper.startsWith(u"CONTAINER:")) {
            // A labelled value is taken without checking its form: "Container no: abcu 123456 7"
            // stores "ABCU1234567", and the label alone empties the number.
            document.rig.container.number = afterFirstColon(line).remove(whitespace).toUpper();
            continue;
        }
        if (upper.startsWith(u"ZEGEL:") || upper.startsWith(u"SEAL:")) {
            document.rig.seal.number = afterFirstColon(line).trimmed().toUpper();
            continue;
        }
        const QString compact = QString(line).remove(whitespace);
        // The container test goes first because its eleven characters also fit the seal pattern of
        // 4 to 12. A bare seal counts only while no seal is known, so a later bare line does not
        // replace it. It is matched with its inner spaces, so "AB 1234" is not taken.
        if (containerNumber.match(compact).hasMatch())
            document.rig.container.number = compact.toUpper();
        else if (document.rig.seal.isEmpty() && bareSeal.match(line).hasMatch())
            document.rig.seal.number = line.toUpper();
    }
}

void CmrFieldAccessor::parseSenderInstructions(CmrDocument &document, const QString &text)
{
    for (const QString &line : trimmedLines(text)) {
        if (!chassisLabel.match(line).hasMatch())
            continue;
        const QStringList parts = labelledParts(line);
        // An empty part is skipped here, unlike in box 18, so a caption left blank clears nothing.
        // "Chassis no: / 77" sets the board number and leaves the plate as it was.
        if (!parts[0].isEmpty())
            document.rig.chassis.plate = parts[0].toUpper();
        if (parts.size() > 1 && !parts[1].isEmpty())
            document.rig.chassis.internal = parts[1].toUpper();
    }
}

void CmrFieldAccessor::parseCarrierReservations(CmrDocument &document, const QString &text)
{
    for (const QString &line : trimmedLines(text)) {
        RigUnit *unit = nullptr;
        if (truckLabel.match(line).hasMatch())
            unit = &document.rig.truck;
        else if (chassisLabelAnyLanguage.match(line).hasMatch())
            unit = &document.rig.chassis;
        else
            continue;
        // An empty part is taken too: "Truck:" alone clears the plate.
        const QStringList parts = labelledParts(line);
        unit->plate = parts[0].toUpper();
        // Without a slash there is no second part and the board number stays: "Truck: ab-12" sets
        // only the plate, while "Truck: ab-12 /" also empties the board number.
        if (parts.size() > 1)
            unit->internal = parts[1].toUpper();
    }
}
