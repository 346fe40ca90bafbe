/*
 * Turns a status kind, with its number, board or ready text, into a single line. The formatted
 * kinds pass a key, named values and a Ukrainian pattern; a name such as "v" has to match its {v}
 * in the pattern.
 */
#include "vehicle_number_status_text.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

QString VehicleNumberStatusText::of(const VehicleNumberStatus &status, VehicleType vehicleType)
{
    using Kind = VehicleNumberStatus::Kind;
    switch (status.kind) {
    case Kind::none:
        return {};
    case Kind::plateReadLookingUp: {
        const S::Values values{{u"v"_s, status.number}};
        return vehicleType == VehicleType::chassis
            ? S::fmt(u"s_ocr_shasi_v_shukaya_10161f9a"_s, values,
                     u"OCR шасі: {v} — шукаю пару в базі…"_s)
            : S::fmt(u"s_ocr_v_shukaya_paru_cc9f487d"_s, values,
                     u"OCR: {v} — шукаю пару в базі…"_s);
    }
    case Kind::boardReadLookingUp:
        return S::fmt(u"s_bortovyy_v_shukaya_paru_d9f14cbd"_s, {{u"v"_s, status.number}},
                      u"Бортовий: {v} — шукаю пару в базі…"_s);
    case Kind::notInRegistry:
        return S::u(u"Немає в базі — введіть обидва номери, збережемо в Supabase"_s);
    case Kind::fromRegistry: {
        QString text = S::fmt(u"s_z_bazy_plate_458bf032"_s, {{u"plate"_s, status.number}},
                              u"✓ З бази: {plate}"_s);
        // An entry may come without a board number; that part is then left off.
        if (!status.board.isEmpty())
            text += S::fmt(u"s_bort_internal_20226bd3"_s, {{u"internal"_s, status.board}},
                           u"· борт {internal}"_s);
        return text;
    }
    case Kind::containerReadWithChassis:
        return S::fmt(u"couple_ocr_both"_s, {{u"container"_s, status.number}},
                      u"OCR: шасі + контейнер {container} — збережемо разом"_s);
    // Already worded by whoever set the status, so it passes through unchanged.
    case Kind::message:
        return status.text;
    }
    // Reached only by a value outside the enum. Without a default label the compiler can warn of a
    // kind that has no case.
    Q_UNREACHABLE();
    return {};
}
