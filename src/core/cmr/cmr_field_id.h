#pragma once

#include "core/models/cmr/cmr_document.h"
#include "core/models/cmr/cmr_enums.h"

#include <QHashFunctions>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

// The 24 numbered boxes of a CMR note, in box order, with the caption and the French or Dutch
// hint the box editor shows, and the blanks a note is printed on.
namespace CmrFields {
Q_NAMESPACE

enum class CmrFieldId {
    sender,
    consignee,
    placeOfDelivery,
    placeAndDateTakingOver,
    attachedDocuments,
    marksAndNumbers,
    packageCount,
    packingMethod,
    goodsDescription,
    statisticalNumber,
    grossWeightKg,
    volumeM3,
    senderInstructions,
    freightPayment,
    reimbursement,
    carrier,
    successiveCarriers,
    carrierReservations,
    specialAgreements,
    charges,
    establishedAt,
    senderSignature,
    carrierSignature,
    goodsReceived,
};
Q_ENUM_NS(CmrFieldId)

inline constexpr int boxCount = 24;

// Every box, in box order.
[[nodiscard]] const std::array<CmrFieldId, boxCount> &all();
// The box number, 1 to 24.
[[nodiscard]] int box(CmrFieldId field);
// The box of a number; nullopt outside 1 to 24.
[[nodiscard]] std::optional<CmrFieldId> fromBox(int box);
// A box caption without the box number it may begin with, for a layout that shows the number
// in a cell of its own before the caption.
[[nodiscard]] QString captionAfterNumber(CmrFieldId field, QStringView caption);
// Shown after "Поле <n>: " as it stands, never translated.
[[nodiscard]] QString title(CmrFieldId field);
[[nodiscard]] QString hint(CmrFieldId field);
// The note's field that holds the box's own text; null for box 16, which is made up from the
// carrier, driver and card fields.
[[nodiscard]] QString CmrDocument::*textField(CmrFieldId field);

// The name of a blank in the blank chooser, in the interface language.
[[nodiscard]] QString blankLabel(CmrBlankKind kind);

// For sets of boxes.
[[nodiscard]] inline size_t qHash(CmrFieldId field, size_t seed = 0) noexcept
{
    return ::qHash(int(field), seed);
}

} // namespace CmrFields

using CmrFields::CmrFieldId;
