/*
 * Turns a picked photo into a recognition result: the base button picks the photo and awaits
 * workOn, which asks the recognition service and returns either an error or a delivery that emits
 * scanned.
 */
#include "cargo_scan_button.h"

#include "core/l10n/s.h"
#include "core/recognition/cargo_ocr_service.h"

using namespace Qt::StringLiterals;

CargoScanButton::CargoScanButton(CargoOcrService &ocr, ImagePicker &picker, Options options,
                                 QWidget *parent)
    : PhotoPickerButton(
        Look{
            .icon = u"📷"_s,
            .tooltip = S::u(u"Сканувати номери з фото"_s),
            .cameraEntry = S::u(u"Зробити нове фото (Камера)"_s),
            .galleryEntry = S::u(u"Вибрати з галереї"_s),
            .quality = 92,
            .errorPrefix = u"Помилка розпізнавання: "_s,
        },
        picker, parent)
    , m_ocr(&ocr)
    , m_options(options)
{
}

Guarded<PhotoPickerButton::Work> CargoScanButton::workOn(QString path)
{
    // Either option alone is enough for scanForKind; a bare {} goes to scanAllFields.
    const bool asItStands = !m_options.prioritize && !m_options.mode;
    auto scanning = asItStands ? m_ocr->scanAllFields(path)
                               : m_ocr->scanForKind(path, m_options.mode, m_options.prioritize);
    const RecognitionOutcome<CargoOcrMultiResult> scan = co_await scanning;
    if (scan.failed())
        co_return Work{.error = scan.error};
    // The result is captured by value because scan ends with this coroutine, before the base runs
    // the delivery.
    co_return Work{.deliver = [this, result = scan.value] { Q_EMIT scanned(result); }};
}
