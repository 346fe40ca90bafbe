/*
 * Asks the recognition service for a board number on the picked photo and reports it through
 * numberFound. A service error goes back as an error, which the base prefixes; a photo without a
 * number is a normal outcome with its own message.
 */
#include "internal_number_scan_button.h"

#include "core/l10n/s.h"
#include "core/recognition/cargo_ocr_service.h"

using namespace Qt::StringLiterals;

InternalNumberScanButton::InternalNumberScanButton(CargoOcrService &ocr, ImagePicker &picker,
                                                   QWidget *parent)
    : PhotoPickerButton(
        Look{
            .icon = u"📌"_s,
            .tooltip = S::u(u"Скан бортового номера"_s),
            .cameraEntry = S::u(u"Камера — бортовий номер"_s),
            .galleryEntry = S::u(u"Галерея"_s),
            .quality = 92,
            .errorPrefix = u"Помилка: "_s,
        },
        picker, parent)
    , m_ocr(&ocr)
{
}

Guarded<PhotoPickerButton::Work> InternalNumberScanButton::workOn(QString path)
{
    auto scanning = m_ocr->scanInternalNumber(path);
    const RecognitionOutcome<std::optional<QString>> scan = co_await scanning;
    if (scan.failed())
        co_return Work{.error = scan.error};
    // A missing number and an empty one are treated alike from here on.
    const QString number = scan.value.value_or(QString());
    if (number.isEmpty()) {
        // Sent as a delivery and not as an error, so the message appears without the error prefix.
        co_return Work{.deliver = [this] {
            Q_EMIT failed(S::u(u"Бортовий не знайдено — сфотографуйте наклейку на кузові"_s));
        }};
    }
    co_return Work{.deliver = [this, number] { Q_EMIT numberFound(number); }};
}
