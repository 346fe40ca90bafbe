#pragma once

#include "cargo_image_variants.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// The prepared pictures of one search over a photo. They go into a folder of their own, made
// at the first picture under the given root with access for this user only, and each gets a
// name of its own: nothing another user put anywhere (a link beside the photo, say) can be
// written through, and no picture overwrites another. The folder and everything in it go
// when the scratch ends, however the search ends (a result, a recogniser error, its owner
// gone). The photo itself is only ever read.
class RecognitionScratch
{
public:
    explicit RecognitionScratch(QString root);
    ~RecognitionScratch();
    Q_DISABLE_COPY_MOVE(RecognitionScratch)

    // The photo upright (as its orientation tag says) and prepared, written as JPEG of quality
    // 92; nothing when it cannot be read, decoded or written.
    [[nodiscard]] std::optional<QString> writePrepared(const QString &photoPath,
                                                       ContainerPrep prep);
    // The picture as stored (its orientation tag not applied) turned clockwise by a multiple of
    // 90 degrees, written as JPEG of quality 90; nothing when it cannot be read or written. A
    // picture of this scratch keeps its preparation in the name ("contrast-rot90").
    [[nodiscard]] std::optional<QString> writeRotated(const QString &picturePath, int degrees);

    // The pictures written so far, in the order written.
    [[nodiscard]] const QStringList &writtenPaths() const { return m_written; }

private:
    [[nodiscard]] std::optional<QString> write(const QImage &image, const QString &label,
                                               int quality);

    QString m_root;
    std::unique_ptr<QTemporaryDir> m_folder;
    QStringList m_written;
    QHash<QString, QString> m_labels; // written path -> what it shows
};
