/*
 * Prepares the words and layout data of the printed note: coloured copies, grid rows, captions
 * with their values, footer, file name and share text. boxes() pairs values, labels and box ids by
 * position, so all three must stay in box order, and small helpers drop captions whose value is
 * missing. Texts for empty boxes are worked out here, apart from CmrFieldAccessor: an empty box 13
 * prints the driver and card, but reads there as the chassis and time captions.
 */
#include "cmr_pdf_content.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace CmrPdfContent {

namespace {

// Red stands first, and printedCopies() relies on that when it leaves the red copy out.
const std::array<Copy, 4> allCopies{{
    {QColor(0xC6, 0x28, 0x28), QColor(0xFF, 0xEB, 0xEE), u"1st original — SENDER (consignor)",
     u"Rood — Afzender / Expéditeur", u"Червона копія — відправник"},
    {QColor(0x15, 0x65, 0xC0), QColor(0xE3, 0xF2, 0xFD), u"2nd original — CONSIGNEE (with goods)",
     u"Blauw — Geadresseerde / Destinataire", u"Синя копія — одержувач"},
    {QColor(0x2E, 0x7D, 0x32), QColor(0xE8, 0xF5, 0xE9), u"3rd original — CARRIER",
     u"Groen — Vervoerder / Transporteur", u"Зелена копія — перевізник"},
    {QColor(0x42, 0x42, 0x42), QColor(0xF5, 0xF5, 0xF5), u"4th original — ADMINISTRATION (dossier)",
     u"Grijs — Administratie / Dossier", u"4-та копія — адміністрація / архів"},
}};

// The first numbers of the pairs run from 1 to 24 without a gap, as the box numbers made by
// boxes() do. A new box needs a place here as well as a label and a value.
const QList<Row> gridRows{
    {{{1, 1}, {2, 1}}, 6, 36},
    {{{3, 1}, {4, 1}}, 6, 36},
    {{{5, 1}}, 0, 28},
    {{{6, 2}, {7, 1}, {8, 1}}, 4, 36},
    {{{9, 3}, {10, 1}, {11, 1}, {12, 1}}, 4, 40},
    {{{13, 3}, {14, 1}, {15, 1}}, 4, 28},
    {{{16, 1}}, 0, 36},
    {{{17, 1}, {18, 2}}, 4, 36},
    {{{19, 2}, {20, 1}}, 4, 28},
    {{{21, 1}, {22, 1}, {23, 1}}, 4, 32},
    {{{24, 1}}, 0, 28},
};

// Entry i belongs to box i + 1. Some captions start with their box number, which boxes() strips
// through captionAfterNumber(), so the one for box 19 comes out without its 19.
constexpr std::array<QStringView, 24> labels{
    u"Sender / Expéditeur / Afzender",
    u"Consignee / Destinataire / Geadresseerde",
    u"Place of delivery / Lieu de livraison / Plaats van aflevering",
    u"Place & date taking over / Lieu et date prise en charge",
    u"Documents annexed / Documents annexés",
    u"6  Container no / La/los ref / Inhoud / Zegel",
    u"Packages / Nombre de colis",
    u"Packing / Mode d'emballage",
    u"Nature of goods / Nature de la marchandise",
    u"Stat. no / No statistique",
    u"Gewicht / Gross weight kg",
    u"Volume m³ / Cubage",
    u"Instructies afzender — Chassis no · Aankomst · Vertrek",
    u"Freight / Affranchissement",
    u"COD / Remboursement",
    u"16  Vervoerder / Transporteur (uit DB — R12)",
    u"Successive carriers / Opvolgende",
    u"18  Voorbehoud — Besteld · Belading · Losplaats · Lossing",
    u"19  Bijzondere overeenkomsten — Leeg retour · Rederij",
    u"Charges / À payer",
    u"Established at / Opgemaakt te",
    u"Signature sender / Handtekening afzender",
    u"Signature carrier / Handtekening vervoerder",
    u"Goods received — consignee signature / Goederen ontvangen",
};

// The lines whose text is not empty, joined by line feeds.
QString present(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines) {
        if (!line.isEmpty())
            kept << line;
    }
    return kept.join(u'\n');
}

QString captioned(QStringView caption, const QString &value)
{
    // An empty result is what present() leaves out, so a caption does not print without a value.
    return value.isEmpty() ? QString() : caption + value;
}

QString vehicleLine(QStringView caption, const RigUnit &unit)
{
    if (unit.isEmpty())
        return QString();
    // Plate AB-12 with board number 77 gives "AB-12 / 77" after the caption; without a board
    // number the slash goes too.
    return caption + unit.plate + (unit.internal.isEmpty() ? QString() : u" / "_s + unit.internal);
}

QString orElse(const QString &own, const QString &replacement)
{
    return own.isEmpty() ? replacement : own;
}

// The vehicle lines, then the loading and unloading times of the note's own box 18 (its truck
// line is among the vehicle lines already).
QString reservations(const CmrDocument &d)
{
    QStringList times;
    for (const QString &line : d.carrierReservations.split(u'\n')) {
        if (!line.trimmed().startsWith(u"Truck:"))
            times << line;
    }
    // The times are joined and trimmed before present() sees them, so blank lines between them
    // stay, while a box of blank lines alone adds nothing.
    return present(
        {present({vehicleLine(u"Truck: ", d.rig.truck), vehicleLine(u"Chassis: ", d.rig.chassis),
                  captioned(u"Container: ", d.rig.container.number),
                  captioned(u"Seal: ", d.rig.seal.number)}),
         times.join(u'\n').trimmed()});
}

} // namespace

const std::array<Copy, 4> &copies()
{
    return allCopies;
}

QList<Copy> printedCopies(bool includeRedCopy)
{
    // A copy of the list, so that removing the red one leaves allCopies whole for copies().
    QList<Copy> printed(allCopies.begin(), allCopies.end());
    if (!includeRedCopy)
        printed.removeFirst();
    return printed;
}

const QList<Row> &rows()
{
    return gridRows;
}

QList<Box> boxes(const CmrDocument &d)
{
    const QString date
        = d.capturedAt.isValid() ? d.capturedAt.date().toString(Qt::ISODate) : QString();
    // Fills boxes 4 and 21 when they are empty: the sender, or the place of delivery when there is
    // no sender, with the capture date on the next line.
    const QString placeAndDate = (d.sender.isEmpty() ? d.placeOfDelivery : d.sender) + u'\n' + date;
    // One value for each of the 24 boxes, in box order: a value added or dropped in the middle
    // would put those after it under the wrong caption, and a 25th would index past the labels.
    const QStringList values{
        d.sender,
        d.consignee,
        d.placeOfDelivery,
        orElse(d.placeAndDateTakingOver, placeAndDate),
        d.attachedDocuments,
        orElse(d.marksAndNumbers,
               present({captioned(u"Container no: ", d.rig.container.number),
                        captioned(u"Zegel: ", d.rig.seal.number)})),
        d.packageCount,
        d.packingMethod,
        present({d.goodsDescription, captioned(u"Packages: ", d.packageCount)}),
        d.statisticalNumber,
        d.grossWeightKg,
        d.volumeM3,
        orElse(d.senderInstructions,
               present({captioned(u"Driver: ", d.driverName),
                        captioned(u"Cargo Card: ", d.cardNumber)})),
        d.freightPayment,
        d.reimbursement,
        present({d.carrierName, d.carrierAddress, captioned(u"VAT: ", d.carrierVat)}),
        d.successiveCarriers,
        reservations(d),
        d.specialAgreements,
        d.charges,
        orElse(d.establishedAt, placeAndDate),
        d.senderSignature,
        d.carrierSignature,
        d.goodsReceived,
    };
    QList<Box> printed;
    for (qsizetype i = 0; i < values.size(); ++i)
        printed << Box{
            int(i + 1),
            CmrFields::captionAfterNumber(CmrFields::all()[std::size_t(i)], labels[std::size_t(i)]),
            values[i]};
    return printed;
}

QString footer(const CmrDocument &document)
{
    return u"CMR ID: "_s + document.cmrId + u" · Driver: "_s + document.driverId + u" · "_s
        + document.companyId;
}

QString fileName(const QString &cmrId)
{
    QString kept;
    for (const QChar c : cmrId) {
        // Code units are compared with ASCII ranges, so slashes, dots and letters of other
        // alphabets drop out and the id cannot add a folder to the name: "A/1.7" becomes
        // "cmr_A17.pdf".
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
            || u == u'_' || u == u'-')
            kept += c;
    }
    return u"cmr_"_s + kept + u".pdf"_s;
}

QString shareText(const CmrDocument &document)
{
    return u"CMR "_s + document.cmrId;
}

} // namespace CmrPdfContent
