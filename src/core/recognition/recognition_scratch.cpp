/*
 * Turns a photo into JPEG variants for recognition. Both public methods decode a picture, let
 * CargoImageVariants transform it and pass the result to write(), which alone touches the folder,
 * the numbering and the lists of written files. A written path can be given to writeRotated(),
 * which looks up its label to build the next name.
 */
#include "recognition_scratch.h"

#include "recognition_logging.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

using namespace Qt::StringLiterals;

namespace {

constexpr int preparedQuality = 92;
constexpr int rotatedQuality = 90;

// The picture in the file, decoded by its content whatever its name says.
QImage readPicture(const QString &path, bool upright)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(upright);
    return reader.read();
}

} // namespace

RecognitionScratch::RecognitionScratch(QString root)
    : m_root(std::move(root))
{
}

// Destroying m_folder deletes the directory, so the paths handed out are valid only while this
// object lives.
RecognitionScratch::~RecognitionScratch() = default;

std::optional<QString> RecognitionScratch::writePrepared(const QString &photoPath,
                                                         ContainerPrep prep)
{
    const QImage photo = readPicture(photoPath, true);
    if (photo.isNull())
        return std::nullopt;
    return write(CargoImageVariants::prepared(photo, prep),
                 CargoImageVariants::name(prep).toString(), preparedQuality);
}

std::optional<QString> RecognitionScratch::writeRotated(const QString &picturePath, int degrees)
{
    const QImage picture = readPicture(picturePath, false);
    if (picture.isNull())
        return std::nullopt;
    // A path not written here has no label, and the name is then just "rot90"; a "contrast"
    // picture gives "contrast-rot90".
    const QString source = m_labels.value(picturePath);
    return write(CargoImageVariants::rotatedClockwise(picture, degrees),
                 (source.isEmpty() ? QString() : source + u'-') + u"rot"_s
                     + QString::number(degrees),
                 rotatedQuality);
}

std::optional<QString> RecognitionScratch::write(const QImage &image, const QString &label,
                                                 int quality)
{
    if (image.isNull())
        return std::nullopt;
    if (!m_folder) {
        // QTemporaryDir makes the folder readable by this user only.
        auto folder
            = std::make_unique<QTemporaryDir>(QDir(m_root).filePath(u"trabbet-scan-XXXXXX"_s));
        if (!folder->isValid()) {
            qCWarning(lcRecognition).noquote()
                << u"[CargoOcr] no folder for prepared pictures: "_s + folder->errorString();
            return std::nullopt;
        }
        // Stored only once valid, so a failed attempt is repeated at the next picture.
        m_folder = std::move(folder);
    }
    // The number is padded to two digits: the first picture is "01-contrast.jpg".
    const QString path = m_folder->filePath(
        u"%1-%2.jpg"_s.arg(m_written.size() + 1, 2, 10, QChar(u'0')).arg(label));
    QFile file(path);
    // A name of this scan's own folder that is taken already is a fault, never overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return std::nullopt;
    QImageWriter writer(&file, "jpg");
    writer.setQuality(quality);
    if (!writer.write(image)) {
        // A failed picture does not raise the count, so a retry with the same label gets the same
        // name; a leftover file would make NewOnly refuse it.
        file.remove();
        return std::nullopt;
    }
    m_written.append(path);
    m_labels.insert(path, label);
    return path;
}
