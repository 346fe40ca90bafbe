#include "photo_storage.h"

#include "server_logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype maxSegments = 16;
constexpr qsizetype maxSegmentBytes = 255;

bool isPlainSegment(const QString &segment)
{
    if (segment.isEmpty() || segment == "."_L1 || segment == ".."_L1
        || segment.toUtf8().size() > maxSegmentBytes)
        return false;
    return std::none_of(segment.cbegin(), segment.cend(), [](QChar c) {
        return c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}

QByteArray contentTypeOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "png"_L1)
        return "image/png";
    if (suffix == "webp"_L1)
        return "image/webp";
    if (suffix == "jpg"_L1 || suffix == "jpeg"_L1)
        return "image/jpeg";
    return "application/octet-stream";
}

} // namespace

const QString PhotoStorage::bucket = u"report-photos"_s;

PhotoStorage::PhotoStorage(QString rootFolder)
    : m_root(QDir::cleanPath(QDir(rootFolder).absolutePath()))
{
}

std::optional<QString> PhotoStorage::objectPath(const QStringList &encodedSegments)
{
    if (encodedSegments.isEmpty() || encodedSegments.size() > maxSegments)
        return std::nullopt;
    QStringList segments;
    for (const QString &encoded : encodedSegments) {
        const QString segment = QUrl::fromPercentEncoding(encoded.toUtf8());
        if (!isPlainSegment(segment))
            return std::nullopt;
        segments.append(segment);
    }
    return segments.join(u'/');
}

std::optional<QString> PhotoStorage::objectFile(const QStringList &encodedSegments,
                                                ApiError *error) const
{
    if (encodedSegments.isEmpty()
        || QUrl::fromPercentEncoding(encodedSegments.first().toUtf8()) != bucket) {
        *error = ApiError::plain(404, u"Bucket not found"_s);
        return std::nullopt;
    }
    const auto path = objectPath(encodedSegments.mid(1));
    const QString bucketFolder = m_root + u'/' + bucket;
    const QString file = path ? QDir::cleanPath(bucketFolder + u'/' + *path) : QString();
    // The segment check already rules out escapes; the prefix check keeps it that way.
    if (!path || !file.startsWith(bucketFolder + u'/')) {
        *error = ApiError::plain(400, u"Invalid object path"_s);
        return std::nullopt;
    }
    return file;
}

HttpResponse PhotoStorage::upload(const QStringList &encodedSegments, const QByteArray &body,
                                  bool upsert,
                                  const std::function<bool(const QString &)> &mayFileUnder) const
{
    ApiError error;
    const auto file = objectFile(encodedSegments, &error);
    if (!file)
        return HttpResponse::error(error);
    const QString path = *objectPath(encodedSegments.mid(1));
    if (!mayFileUnder(path.section(u'/', 0, 0)))
        return HttpResponse::error(
            ApiError::plain(403, u"The object path must begin with your company"_s));
    if (!upsert && QFileInfo::exists(*file))
        return HttpResponse::error(ApiError::plain(409, u"The resource already exists"_s));
    QSaveFile out(*file);
    if (!QDir().mkpath(QFileInfo(*file).path()) || !out.open(QIODevice::WriteOnly)
        || out.write(body) != body.size() || !out.commit()) {
        qCWarning(lcServer) << "[Server] storage write failed:" << out.errorString();
        return HttpResponse::error(ApiError::internal());
    }
    const QString key = bucket + u'/' + path;
    return HttpResponse::json(
        200, QJsonDocument(QJsonObject{{u"Key"_s, key}}).toJson(QJsonDocument::Compact));
}

HttpResponse PhotoStorage::read(const QStringList &encodedSegments) const
{
    ApiError error;
    const auto file = objectFile(encodedSegments, &error);
    if (!file)
        return HttpResponse::error(error);
    QFile in(*file);
    if (!QFileInfo(*file).isFile() || !in.open(QIODevice::ReadOnly))
        return HttpResponse::error(ApiError::plain(404, u"Object not found"_s));
    HttpResponse response{200, contentTypeOf(*file), in.readAll(), {}};
    response.headers.append({QByteArray("X-Content-Type-Options"), QByteArray("nosniff")});
    return response;
}
