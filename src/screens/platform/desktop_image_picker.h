#pragma once

#include "core/platform/image_picker.h"

#include <QPointer>
#include <QWidget>

// The desktop's photos: an open-file dialog over the given window, for the camera entry too (a
// desktop has no camera of its own). The file is handed over as it is; the quality figure is
// that of a camera's photo.
class DesktopImagePicker final : public ImagePicker
{
public:
    explicit DesktopImagePicker(QWidget *window);

    Guarded<PickedImage> pickImage(ImageSource source, int quality) override;

private:
    QPointer<QWidget> m_window;
};
