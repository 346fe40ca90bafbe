/*
 * Hands on the path of a picked photo without reading the file. Emitting picked does not alter the
 * button: its look follows setCurrentPath alone.
 */
#include "photo_report_button.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

PhotoReportButton::PhotoReportButton(const QString &label, ImagePicker &picker, QWidget *parent)
    : PhotoPickerButton(
        Look{
            .icon = {},
            .tooltip = {},
            .cameraEntry = label,
            .galleryEntry = S::u(u"Галерея"_s),
            .quality = 88,
            .errorPrefix = u"Помилка фото: "_s,
        },
        picker, parent)
{
    // The look was passed without icon and tooltip; this call fills in both for the state without
    // a photo.
    setCurrentPath({});
}

void PhotoReportButton::setCurrentPath(const QString &path)
{
    const bool chosen = !path.isEmpty();
    setIdleLook(chosen ? u"✅"_s : u"🖼➕"_s,
                S::u(chosen ? u"Фото для planning ✓"_s : u"Фото для planning"_s));
}

Guarded<PhotoPickerButton::Work> PhotoReportButton::workOn(QString path)
{
    co_return Work{.deliver = [this, path] { Q_EMIT picked(path); }};
}
