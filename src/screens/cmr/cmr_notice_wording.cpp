/*
 * Maps the kind of a CMR notice to the text the user reads and the time it stays on screen. One
 * switch covers the kinds, and each case returns its own pair, adding the notice's count or file
 * path where the text has room for it. The code keeps no state, so the same notice gives the same
 * duration each time.
 */
#include "cmr_notice_wording.h"

#include "core/l10n/read_notice.h"
#include "core/l10n/s.h"
#include "core/platform/notices.h"

#include <QDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The user may look for the file himself: the notice names it and stays long enough to be read.
constexpr std::chrono::seconds whereDuration{10};

// An empty path adds nothing, so the caller can append the result without a check. Otherwise the
// path goes on a line of its own after a colon; on Windows C:/cmr/12.pdf is shown as
// C:\cmr\12.pdf.
QString where(const QString &path)
{
    return path.isEmpty() ? QString() : u":\n"_s + QDir::toNativeSeparators(path);
}

} // namespace

// The switch has no default, which lets a compiler warn about a kind that lacks a case. Durations
// given in whole seconds convert without loss to the milliseconds of the result, so 4s becomes
// 4000.
CmrNoticeWording CmrNoticeWording::of(const CmrNotice &notice)
{
    using Kind = CmrNotice::Kind;
    const QString count = QString::number(notice.count);
    const std::chrono::milliseconds usual = Notices::defaultDuration;
    switch (notice.kind) {
    case Kind::planningOpened:
        return {u"📋 CMR: дані з завдання планера ("_s + count + u" полів)"_s, 4s};
    case Kind::routeOpened:
        return {S::u(u"Маршрут → CMR: місця прийому/доставки + маршрут у полі 19"_s), 3s};
    case Kind::terminalTimesOpened:
        return {u"⏱ Час терміналу → CMR: Aankomst/Vertrek (13) · belading/lossing (18)"_s, 3s};
    case Kind::carrierBoxIsOurs:
        return {S::u(u"Перевізник — з нашої бази (поле 16)"_s), usual};
    case Kind::fileUnreadable:
        return {S::u(u"Не вдалося прочитати файл"_s), usual};
    // Here the count is printed as the number of a box, not as a quantity: 6 reads "Поле 6: текст
    // вставлено" in Ukrainian.
    case Kind::textDropped:
        return {S::u(u"Поле"_s) + u' ' + count + u": "_s + S::u(u"текст вставлено"_s), 2s};
    case Kind::planningNotRecognised:
        return {S::u(u"Текст не розпізнано — перевірте маркери PICKING UP / UNLOADING"_s), 5s};
    case Kind::planningApplied:
        return {u"Planning: "_s + count + u" полів → CMR + маршрут"_s, 3s};
    case Kind::photoNotRecognised:
        return {S::u(u"Фото не розпізнано"_s), usual};
    case Kind::planningPhotoApplied:
        return {u"Planning OCR: "_s + count + u" полів → CMR + маршрут"_s, 3s};
    case Kind::terminalPhotoApplied:
        return {S::u(u"Термінал OCR — перевірте поля 6 і 17–18"_s), 3s};
    case Kind::routeNotLoaded:
        return {ReadNotice::couldNotLoad(), usual};
    case Kind::noRouteStops:
        return {S::u(u"Немає запланованих точок маршруту"_s), usual};
    case Kind::routeOverwritten:
        return {S::u(u"Маршрут оновлено в CMR (перезаписано місця)"_s), usual};
    case Kind::routeFilledIn:
        return {S::u(u"Маршрут підтягнуто в порожні поля CMR"_s), usual};
    case Kind::noPlacesForRoute:
        return {S::u(u"У CMR немає місць для маршруту"_s), usual};
    case Kind::placesAlreadyInRoute:
        return {S::u(u"Точки з CMR уже в маршруті (або помилка мережі)"_s), usual};
    // The count replaces the named placeholder, so a translation may put it anywhere in the
    // sentence. With 3 the Ukrainian text ends in "додано 3 точок".
    case Kind::placesAdded:
        return {S::fmt(u"cmr_route_added_n"_s, {{u"n"_s, count}},
                       u"✅ CMR → маршрут: додано {n} точок"_s),
                usual};
    case Kind::saveFailed:
        return {S::u(u"Помилка збереження CMR"_s), usual};
    // The path is appended after the translated part, so translations need no placeholder for it.
    case Kind::savedWithPdf:
        return {S::u(u"CMR збережено + PDF"_s) + where(notice.path), whereDuration};
    case Kind::savedPdfNotOpened:
        return {S::u(u"CMR збережено"_s) + u". "_s
                    + S::u(u"PDF створено, але не вдалося відкрити"_s) + where(notice.path),
                whereDuration};
    // There is no file to look for in this outcome, so it names no path and passes after the usual
    // time.
    case Kind::savedWithoutPdf:
        return {S::u(u"CMR збережено, PDF не створено"_s), usual};
    // This notice names the path too, but passes after 3 seconds instead of whereDuration.
    case Kind::pdfMade:
        return {u"PDF: "_s + count + u" копії CMR + додатки"_s + where(notice.path), 3s};
    case Kind::pdfNotOpened:
        return {S::u(u"PDF створено, але не вдалося відкрити"_s) + where(notice.path),
                whereDuration};
    case Kind::pdfNotWritten:
        return {S::u(u"PDF не створено"_s), usual};
    }
    // Reached only by a value outside the enum. Q_UNREACHABLE makes that undefined behaviour in a
    // release build, so a new kind must get its case above before it is used.
    Q_UNREACHABLE();
    return {};
}
