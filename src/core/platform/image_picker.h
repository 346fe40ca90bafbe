#pragma once

#include "guarded.h"

#include <QObject>
#include <QString>

#include <optional>

// Where a photo is taken from.
enum class ImageSource { camera, gallery };

// What the picker gave: the photo's file, nothing when the user cancelled, or why it failed.
struct PickedImage
{
    std::optional<QString> path{};
    QString error{};

    [[nodiscard]] bool failed() const { return !error.isEmpty(); }
};

// Takes one photo from the camera or the gallery (on the desktop, a file chosen in an open-file
// dialog for either). The desktop has one implementation; tests hand out prepared files.
class ImagePicker : public QObject
{
public:
    ~ImagePicker() override = default;

    // The quality (1 to 100) is that of the JPEG a camera photo is saved as.
    virtual Guarded<PickedImage> pickImage(ImageSource source, int quality) = 0;
};
