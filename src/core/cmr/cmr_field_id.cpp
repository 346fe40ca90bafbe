/*
 * Looks up a box's title, hint and text field in one constexpr table, indexed by the enum value.
 * The box number is that value plus one, and all() and fromBox() hand out ids from an array built
 * from the same table at compile time. The rows and the enum must therefore keep the same order,
 * which a static_assert enforces. A new box needs an enum value, a row in the same place and a
 * higher boxCount.
 */
#include "cmr_field_id.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

namespace CmrFields {

namespace {

struct BoxInfo
{
    CmrFieldId id{};
    QStringView title{};
    QStringView hint{};
    // A pointer to member, not a value: callers apply it to a note with document.*pointer after
    // testing it for null, since the carrier row has none.
    QString CmrDocument::*text = nullptr;
};

using D = CmrDocument;
using F = CmrFieldId;

constexpr std::array<BoxInfo, boxCount> boxes{{
    {F::sender, u"Відправник", u"Expéditeur / Afzender", &D::sender},
    {F::consignee, u"Одержувач", u"Destinataire / Geadresseerde", &D::consignee},
    {F::placeOfDelivery, u"Місце доставки", u"Lieu de livraison", &D::placeOfDelivery},
    {F::placeAndDateTakingOver, u"Місце і дата прийому", u"Lieu et date prise en charge",
     &D::placeAndDateTakingOver},
    {F::attachedDocuments, u"Документи", u"Documents annexés", &D::attachedDocuments},
    {F::marksAndNumbers, u"Контейнер / Zegel", u"Container no / Zegel", &D::marksAndNumbers},
    {F::packageCount, u"Кількість місць", u"Nombre de colis", &D::packageCount},
    {F::packingMethod, u"Упаковка", u"Mode d'emballage", &D::packingMethod},
    {F::goodsDescription, u"Вантаж", u"Nature de la marchandise", &D::goodsDescription},
    {F::statisticalNumber, u"Стат. номер", u"No statistique", &D::statisticalNumber},
    {F::grossWeightKg, u"Вага (кг)", u"Gewicht", &D::grossWeightKg},
    {F::volumeM3, u"Об'єм m³", u"Cubage m³", &D::volumeM3},
    {F::senderInstructions, u"Chassis / Aankomst / Vertrek", u"Instructies afzender",
     &D::senderInstructions},
    {F::freightPayment, u"Оплата перевезення", u"Prescriptions affranchissement",
     &D::freightPayment},
    {F::reimbursement, u"Повернення", u"Remboursement", &D::reimbursement},
    {F::carrier, u"Перевізник", u"Transporteur", nullptr},
    {F::successiveCarriers, u"Наступні перевізники", u"Transporteurs successifs",
     &D::successiveCarriers},
    {F::carrierReservations, u"Belading / Lossing", u"Voorbehoud vervoerder",
     &D::carrierReservations},
    {F::specialAgreements, u"Leeg retour / Rederij", u"Bijzondere overeenkomsten",
     &D::specialAgreements},
    {F::charges, u"Платежі", u"À payer", &D::charges},
    {F::establishedAt, u"Складено", u"Établi à", &D::establishedAt},
    {F::senderSignature, u"Підпис відправника", u"Signature expéditeur", &D::senderSignature},
    {F::carrierSignature, u"Підпис перевізника", u"Signature transporteur", &D::carrierSignature},
    {F::goodsReceived, u"Отримано", u"Marchandises reçues", &D::goodsReceived},
}};

// A missing row fails here as well: the rest of the array would be value-initialised, so the last
// entry would carry id 0 (sender) where 23 is expected.
static_assert(
    [] {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].id != CmrFieldId(i))
                return false;
        }
        return true;
    }(),
    "the boxes are listed in box order");

constexpr std::array<CmrFieldId, boxCount> allFields = [] {
    std::array<CmrFieldId, boxCount> fields{};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        fields[i] = boxes[i].id;
    return fields;
}();

const BoxInfo &info(CmrFieldId field)
{
    // There is no range check: the field must be one of the 24 enum values. A plain number goes
    // through fromBox() first.
    return boxes[std::size_t(field)];
}

} // namespace

const std::array<CmrFieldId, boxCount> &all()
{
    return allFields;
}

int box(CmrFieldId field)
{
    return int(field) + 1;
}

QString captionAfterNumber(CmrFieldId field, QStringView caption)
{
    const QString prefix = QString::number(box(field));
    // For box 6, "6  Container no" becomes "Container no". White space after the number is
    // required, so "16  Vervoerder" keeps its digits when asked for box 1. The size test comes
    // before at(), which must not read past the end of a caption that is the number alone.
    if (caption.startsWith(prefix) && caption.size() > prefix.size()
        && caption.at(prefix.size()).isSpace())
        return caption.mid(prefix.size()).trimmed().toString();
    return caption.toString();
}

std::optional<CmrFieldId> fromBox(int box)
{
    if (box < 1 || box > boxCount)
        return std::nullopt;
    return allFields[std::size_t(box - 1)];
}

QString title(CmrFieldId field)
{
    return info(field).title.toString();
}

QString hint(CmrFieldId field)
{
    return info(field).hint.toString();
}

QString CmrDocument::*textField(CmrFieldId field)
{
    return info(field).text;
}

QString blankLabel(CmrBlankKind kind)
{
    return kind == CmrBlankKind::iruClassic ? S::u(u"IRU classic"_s)
                                            : S::u(u"Brenmoor (Beurtvaartadres)"_s);
}

} // namespace CmrFields
