#pragma once

#include "photo_picker_button.h"

// Takes a photo for a report and hands over its path, without reading it. Shows a check mark
// once a photo is chosen.
class PhotoReportButton final : public PhotoPickerButton
{
    Q_OBJECT
public:
    // The label names the photo in the camera entry, beside the entry's camera icon.
    PhotoReportButton(const QString &label, ImagePicker &picker, QWidget *parent = nullptr);

    // The photo already chosen; empty for none.
    void setCurrentPath(const QString &path);

Q_SIGNALS:
    void picked(const QString &path);

protected:
    Guarded<Work> workOn(QString path) override;
};
