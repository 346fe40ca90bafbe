#include "photo_storage.h"

#include "server_logging.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype maxSegments = 16;
constexpr qsizetype maxSegmentBytes = 255;
constexpr qsizetype maxContentTypeBytes = 255;
constexpr int defaultListLimit = 100;
constexpr int maxListLimit = 1000;
constexpr qsizetype maxRemovedAtOnce = 1000;
// Beside the bucket, hidden from listings of the storage folder: the content types.
const QString contentTypeFolder = u".content-types"_s;

bool isPlainSegment(const QString &segment)
{
    if (segment.isEmpty() || segment == "."_L1 || segment == ".."_L1
        || segment.toUtf8().size() > maxSegmentBytes)
        return false;
    return std::none_of(segment.cbegin(), segment.cend(), [](QChar c) {
        return c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}

// A path inside the bucket as a client writes it ("acme/111/x.jpg"), checked as the segments
// of a URL are.
std::optional<QString> plainPath(const QString &path)
{
    QStringList encoded;
    for (const QString &segment : path.split(u'/', Qt::SkipEmptyParts))
        encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    return PhotoStorage::objectPath(encoded);
}

QByteArray contentTypeBySuffix(const QString &path)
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

// A content type as a client may name one: printable, one line, of a sensible length.
bool isStorableContentType(const QByteArray &type)
{
    return !type.isEmpty() && type.size() <= maxContentTypeBytes
        && std::all_of(type.cbegin(), type.cend(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

QString objectId(const QString &key)
{
    return QUuid::createUuidV5(QUuid(), key).toString(QUuid::WithoutBraces);
}

QJsonObject folderEntry(const QString &name)
{
    const QJsonValue none(QJsonValue::Null);
    return {{u"name"_s, name},
            {u"id"_s, none},
            {u"updated_at"_s, none},
            {u"created_at"_s, none},
            {u"last_accessed_at"_s, none},
            {u"metadata"_s, none}};
}

HttpResponse answerJson(int status, const QJsonDocument &document)
{
    return HttpResponse::json(status, document.toJson(QJsonDocument::Compact));
}

QJsonObject bodyObject(const QByteArray &body)
{
    return QJsonDocument::fromJson(body.trimmed().isEmpty() ? QByteArray("{}") : body).object();
}

HttpResponse missing()
{
    return HttpResponse::error(ApiError::plain(404, u"Object not found"_s));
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

std::optional<PhotoStorage::Located> PhotoStorage::locate(const QStringList &encodedSegments,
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
    return Located{*path, file};
}

QString PhotoStorage::contentTypeFile(const QString &path) const
{
    return m_root + u'/' + contentTypeFolder + u'/' + bucket + u'/' + path;
}

QByteArray PhotoStorage::contentTypeOf(const Located &object) const
{
    QFile stored(contentTypeFile(object.path));
    if (stored.open(QIODevice::ReadOnly)) {
        const QByteArray type = stored.read(maxContentTypeBytes + 1).trimmed();
        if (isStorableContentType(type))
            return type;
    }
    return contentTypeBySuffix(object.path);
}

HttpResponse PhotoStorage::upload(const QStringList &encodedSegments, const Upload &object,
                                  bool upsert, const CompanyCheck &mayUse) const
{
    ApiError error;
    const auto located = locate(encodedSegments, &error);
    if (!located)
        return HttpResponse::error(error);
    if (!mayUse(located->path.section(u'/', 0, 0)))
        return HttpResponse::error(
            ApiError::plain(403, u"The object path must begin with your company"_s));
    if (!upsert && QFileInfo::exists(located->file))
        return HttpResponse::error(ApiError::plain(409, u"The resource already exists"_s));
    const QByteArray type = isStorableContentType(object.contentType)
        ? object.contentType
        : contentTypeBySuffix(located->path);
    QSaveFile out(located->file);
    QSaveFile typeOut(contentTypeFile(located->path));
    const bool written = QDir().mkpath(QFileInfo(located->file).path())
        && QDir().mkpath(QFileInfo(typeOut.fileName()).path()) && out.open(QIODevice::WriteOnly)
        && out.write(object.data) == object.data.size() && typeOut.open(QIODevice::WriteOnly)
        && typeOut.write(type) == type.size() && typeOut.commit() && out.commit();
    if (!written) {
        qCWarning(lcServer) << "[Server] storage write failed:" << out.errorString()
                            << typeOut.errorString();
        return HttpResponse::error(ApiError::internal());
    }
    const QString key = bucket + u'/' + located->path;
    return answerJson(200, QJsonDocument(QJsonObject{{u"Key"_s, key}, {u"Id"_s, objectId(key)}}));
}

HttpResponse PhotoStorage::answerFile(const Located &object) const
{
    QFile in(object.file);
    if (!QFileInfo(object.file).isFile() || !in.open(QIODevice::ReadOnly))
        return missing();
    HttpResponse response{200, contentTypeOf(object), in.readAll(), {}};
    response.headers.append({QByteArray("X-Content-Type-Options"), QByteArray("nosniff")});
    // Whatever type an uploader named, nothing stored runs as a page of this origin.
    response.headers.append({QByteArray("Content-Security-Policy"), QByteArray("sandbox")});
    return response;
}

HttpResponse PhotoStorage::read(const QStringList &encodedSegments) const
{
    ApiError error;
    const auto located = locate(encodedSegments, &error);
    return located ? answerFile(*located) : HttpResponse::error(error);
}

HttpResponse PhotoStorage::readOwn(const QStringList &encodedSegments,
                                   const CompanyCheck &mayUse) const
{
    ApiError error;
    const auto located = locate(encodedSegments, &error);
    if (!located)
        return HttpResponse::error(error);
    if (!mayUse(located->path.section(u'/', 0, 0)))
        return missing();
    return answerFile(*located);
}

bool PhotoStorage::removeObject(const Located &object) const
{
    if (!QFileInfo(object.file).isFile() || !QFile::remove(object.file))
        return false;
    QFile::remove(contentTypeFile(object.path));
    return true;
}

HttpResponse PhotoStorage::remove(const QStringList &encodedSegments,
                                  const CompanyCheck &mayUse) const
{
    ApiError error;
    const auto located = locate(encodedSegments, &error);
    if (!located)
        return HttpResponse::error(error);
    if (!mayUse(located->path.section(u'/', 0, 0)) || !removeObject(*located))
        return missing();
    return answerJson(200, QJsonDocument(QJsonObject{{u"message"_s, u"Successfully deleted"_s}}));
}

HttpResponse PhotoStorage::removeMany(const QString &bucketSegment, const QByteArray &body,
                                      const CompanyCheck &mayUse) const
{
    if (QUrl::fromPercentEncoding(bucketSegment.toUtf8()) != bucket)
        return HttpResponse::error(ApiError::plain(404, u"Bucket not found"_s));
    const QJsonValue prefixes = bodyObject(body).value(u"prefixes"_s);
    if (!prefixes.isArray() || prefixes.toArray().size() > maxRemovedAtOnce)
        return HttpResponse::error(ApiError::plain(
            400, u"Name at most %1 objects in \"prefixes\""_s.arg(maxRemovedAtOnce)));
    QJsonArray removed;
    for (const QJsonValue &value : prefixes.toArray()) {
        const auto path = plainPath(value.toString());
        if (!path || !mayUse(path->section(u'/', 0, 0)))
            continue;
        const Located object{*path, m_root + u'/' + bucket + u'/' + *path};
        if (removeObject(object))
            removed.append(QJsonObject{{u"name"_s, *path}, {u"bucket_id"_s, bucket}});
    }
    return answerJson(200, QJsonDocument(removed));
}

HttpResponse PhotoStorage::list(const QString &bucketSegment, const QByteArray &body,
                                const CompanyCheck &mayUse) const
{
    if (QUrl::fromPercentEncoding(bucketSegment.toUtf8()) != bucket)
        return HttpResponse::error(ApiError::plain(404, u"Bucket not found"_s));
    const QJsonObject request = bodyObject(body);
    const QString prefix = request.value(u"prefix"_s).toString();
    const auto path = prefix.isEmpty() ? std::optional(QString()) : plainPath(prefix);
    if (!path)
        return HttpResponse::error(ApiError::plain(400, u"Invalid prefix"_s));
    const int limit
        = std::clamp(request.value(u"limit"_s).toInt(defaultListLimit), 0, maxListLimit);
    const int offset = std::max(0, request.value(u"offset"_s).toInt(0));
    const QString search = request.value(u"search"_s).toString();
    const QJsonObject sortBy = request.value(u"sortBy"_s).toObject();
    const bool byTime = sortBy.value(u"column"_s).toString() != "name"_L1
        && !sortBy.value(u"column"_s).toString().isEmpty();
    const bool descending = sortBy.value(u"order"_s).toString().toLower() == "desc"_L1;

    // The top level holds the companies' folders; below it, only the caller's own.
    const bool topLevel = path->isEmpty();
    if (!topLevel && !mayUse(path->section(u'/', 0, 0)))
        return answerJson(200, QJsonDocument(QJsonArray()));
    QDir folder(m_root + u'/' + bucket + (topLevel ? QString() : u'/' + *path));
    QFileInfoList entries = folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    entries.removeIf([&](const QFileInfo &entry) {
        return (topLevel && (!entry.isDir() || !mayUse(entry.fileName())))
            || (!search.isEmpty() && !entry.fileName().contains(search, Qt::CaseInsensitive));
    });
    std::sort(entries.begin(), entries.end(), [byTime, descending](const auto &a, const auto &b) {
        const bool before
            = byTime ? a.lastModified() < b.lastModified() : a.fileName() < b.fileName();
        const bool after
            = byTime ? b.lastModified() < a.lastModified() : b.fileName() < a.fileName();
        return descending ? after : before;
    });
    QJsonArray listed;
    for (const QFileInfo &entry : entries.mid(offset, limit)) {
        if (entry.isDir()) {
            listed.append(folderEntry(entry.fileName()));
            continue;
        }
        const QString objectPath = (topLevel ? QString() : *path + u'/') + entry.fileName();
        const QString time = entry.lastModified().toUTC().toString(Qt::ISODateWithMs);
        const Located object{objectPath, entry.filePath()};
        listed.append(
            QJsonObject{{u"name"_s, entry.fileName()},
                        {u"id"_s, objectId(bucket + u'/' + objectPath)},
                        {u"updated_at"_s, time},
                        {u"created_at"_s, time},
                        {u"last_accessed_at"_s, time},
                        {u"metadata"_s,
                         QJsonObject{{u"size"_s, entry.size()},
                                     {u"mimetype"_s, QString::fromLatin1(contentTypeOf(object))},
                                     {u"lastModified"_s, time},
                                     {u"contentLength"_s, entry.size()},
                                     {u"httpStatusCode"_s, 200}}}});
    }
    return answerJson(200, QJsonDocument(listed));
}
