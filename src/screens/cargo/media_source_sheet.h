#pragma once

#include "core/platform/image_picker.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

// The choice of where a photo comes from: two entries, the camera first, the gallery second.
class MediaSourceSheet final : public QDialog
{
    Q_OBJECT
public:
    MediaSourceSheet(const QString &cameraEntry, const QString &galleryEntry, QWidget *parent);

    // Opens the sheet over the parent's window; the chosen source, or nothing when it is
    // closed without a choice or goes with its parent.
    static QCoro::Task<std::optional<ImageSource>> choose(QWidget *parent, QString cameraEntry,
                                                          QString galleryEntry);
};
