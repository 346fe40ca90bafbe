/*
 * Keeps the objects of one bucket as plain files below a root folder and turns each upload, read,
 * listing or removal into an HTTP answer. A client's path passes through locate() or plainPath(),
 * which yield a checked path relative to the bucket; its first segment is the company, which the
 * caller's CompanyCheck is asked about. An object's content type and uploader lie in record files
 * under the same path in sibling folders. The quota's counts are rebuilt from the disk at
 * construction and kept in step by uploads and removals, which hold the object's lock from their
 * first look at the file to the last change.
 */
#include "photo_storage.h"

#include "server_logging.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype maxSegments = 16;
// Counted in UTF-8 bytes, not characters: 127 letters "ä" make 254 bytes and pass, 128 make 256
// and fail. It also caps how much of an uploader record is read.
constexpr qsizetype maxSegmentBytes = 255;
constexpr qsizetype maxContentTypeBytes = 255;
constexpr int defaultListLimit = 100;
constexpr int maxListLimit = 1000;
constexpr qsizetype maxRemovedAtOnce = 1000;
// Beside the bucket, hidden from listings of the storage folder: the content types, the
// uploaders and the files being written.
const QString contentTypeFolder = u".content-types"_s;
const QString uploaderFolder = u".uploaders"_s;
const QString stagingFolder = u".staging"_s;

// Expects the decoded segment, since a slash still written as "%2F" would pass here unnoticed.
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
    // Each part is encoded only so that objectPath() can decode it back unchanged: a file
    // literally called "50%25.jpg" would otherwise come out as "50%.jpg". Empty parts are dropped,
    // so "acme/111/" equals "acme/111", while "/" leaves no segment and gives nullopt.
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
    // Bytes above 0x7f fail whether char is signed (they are negative, below 0x20) or unsigned
    // (they are not below 0x7f).
    return !type.isEmpty() && type.size() <= maxContentTypeBytes
        && std::all_of(type.cbegin(), type.cend(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

QString objectId(const QString &key)
{
    // A version 5 UUID is a hash of its input, so the same key gives the same id each time.
    // upload() and list() thus agree on an object's id without storing it, as long as both pass
    // the key with the bucket in front.
    return QUuid::createUuidV5(QUuid(), key).toString(QUuid::WithoutBraces);
}

QJsonObject folderEntry(const QString &name)
{
    // A folder has no id, times or metadata of its own here; the null id is what tells it from an
    // object in a listing.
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
    // An empty body counts as "{}". Malformed JSON, or JSON that is not an object, also ends as an
    // empty object, so the callers see absent fields: list() falls back to its defaults and
    // removeMany() answers 400.
    return QJsonDocument::fromJson(body.trimmed().isEmpty() ? QByteArray("{}") : body).object();
}

HttpResponse missing()
{
    return HttpResponse::error(ApiError::plain(404, u"Object not found"_s));
}

HttpResponse quotaRefusal(StorageQuota::Exceeded exceeded, const StorageQuota::Limits &limits)
{
    // Whatever is not the company's limit is worded as the user's, so the caller must have ruled
    // out Exceeded::nothing first. The megabytes are rounded down: a limit of 1572864 bytes reads
    // as 1 MB.
    const bool company = exceeded == StorageQuota::Exceeded::company;
    const qint64 megabytes = (company ? limits.perCompany : limits.perUser) / (1024 * 1024);
    return HttpResponse::error(ApiError::plain(
        413,
        u"The storage quota of %1 (%2 MB) is used up"_s.arg(
            company ? u"the company"_s : u"the uploading user"_s, QString::number(megabytes))));
}

} // namespace

const QString PhotoStorage::bucket = u"report-photos"_s;

PhotoStorage::PhotoStorage(QString rootFolder, Settings settings)
    : m_root(QDir::cleanPath(QDir(rootFolder).absolutePath()))
    , m_settings(settings)
    , m_quota(settings.quota)
{
    // QTemporaryFile does not create its folder, so the staging folder has to exist before the
    // first write. The folders of the bucket and the records are made on demand by writeInPlace().
    QDir().mkpath(m_root + u'/' + stagingFolder);
    countStoredObjects();
}

void PhotoStorage::countStoredObjects()
{
    // The closing slash matters: cutting off this length turns "<root>/report-photos/acme/1/x.jpg"
    // into "acme/1/x.jpg", the form in which ownerOf() finds the company and the uploader record.
    const QString bucketFolder = m_root + u'/' + bucket + u'/';
    QDirIterator files(bucketFolder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file = files.nextFileInfo();
        const Located object{file.filePath().mid(bucketFolder.size()), file.filePath()};
        m_quota.count(ownerOf(object), file.size());
    }
}

std::optional<QString> PhotoStorage::objectPath(const QStringList &encodedSegments)
{
    // Gives nullopt for no segments, for more than 16, or as soon as one segment is not plain.
    if (encodedSegments.isEmpty() || encodedSegments.size() > maxSegments)
        return std::nullopt;
    QStringList segments;
    for (const QString &encoded : encodedSegments) {
        // Decoded first and checked afterwards, so "%2E%2E" is refused as ".." and "a%2Fb" for its
        // slash. Decoding happens once: "%252F" stays in the name as the text "%2F".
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
    // The error is filled in only when nullopt is returned. A first segment other than the bucket
    // gives 404; the bucket alone, or with a path that is not plain, gives 400.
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

PhotoStorage::Located PhotoStorage::locatedAt(const QString &path) const
{
    // Checks nothing, so the path must already have come through plainPath() or objectPath().
    return {path, m_root + u'/' + bucket + u'/' + path};
}

QString PhotoStorage::recordFile(const QString &folder, const QString &path) const
{
    // For example "<root>/.uploaders/report-photos/acme/1/x.jpg": the object's path alone is
    // enough to find its records.
    return m_root + u'/' + folder + u'/' + bucket + u'/' + path;
}

StorageQuota::Owner PhotoStorage::ownerOf(const Located &object) const
{
    // Reads the record as it is on disk now, so it must be called before store() overwrites it or
    // removeObject() deletes it. Without a record the uploader is empty.
    QFile stored(recordFile(uploaderFolder, object.path));
    const QString uploader = stored.open(QIODevice::ReadOnly)
        ? QString::fromLatin1(stored.read(maxSegmentBytes)).trimmed()
        : QString();
    return {object.path.section(u'/', 0, 0), uploader};
}

QByteArray PhotoStorage::contentTypeOf(const Located &object) const
{
    QFile stored(recordFile(contentTypeFolder, object.path));
    if (stored.open(QIODevice::ReadOnly)) {
        // One byte more than the limit is read, so that an overlong type shows as 256 bytes and is
        // refused instead of being cut to a valid-looking one.
        const QByteArray type = stored.read(maxContentTypeBytes + 1).trimmed();
        if (isStorableContentType(type))
            return type;
    }
    return contentTypeBySuffix(object.path);
}

bool PhotoStorage::writeInPlace(const QString &file, const QByteArray &bytes, QString *why) const
{
    // The bytes are written to a file of their own first, so a failure up to the rename leaves the
    // target as it was and the temporary file is removed on return. The staging folder shares the
    // root with the target because a rename cannot cross file systems.
    QTemporaryFile aside(m_root + u'/' + stagingFolder + u"/XXXXXX"_s);
    if (!QDir().mkpath(QFileInfo(file).path()) || !aside.open()
        || aside.write(bytes) != bytes.size() || !aside.flush()) {
        *why = aside.errorString();
        return false;
    }
    // Renamed over what was there in one step, which QFile::rename does not do.
    if (std::rename(QFile::encodeName(aside.fileName()).constData(),
                    QFile::encodeName(file).constData())
        != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // After the rename the temporary name no longer belongs to this file, so the destructor must
    // not try to remove it.
    aside.setAutoRemove(false);
    return true;
}

bool PhotoStorage::store(const Located &object, const Upload &upload, QString *why) const
{
    // A type that cannot be stored does not fail the upload; the path's suffix decides instead.
    const QByteArray type = isStorableContentType(upload.contentType)
        ? upload.contentType
        : contentTypeBySuffix(object.path);
    // The object's file comes last because its presence is what makes the object exist for reads
    // and removals: a new object never appears before its records. The first failure stops the
    // chain and leaves its reason in why.
    return writeInPlace(recordFile(contentTypeFolder, object.path), type, why)
        && writeInPlace(recordFile(uploaderFolder, object.path), upload.uploader.toLatin1(), why)
        && writeInPlace(object.file, upload.data, why);
}

HttpResponse PhotoStorage::upload(const QStringList &encodedSegments, const Upload &object,
                                  bool upsert, const CompanyCheck &mayUse)
{
    ApiError error;
    const auto located = locate(encodedSegments, &error);
    if (!located)
        return HttpResponse::error(error);
    const StorageQuota::Owner owner{located->path.section(u'/', 0, 0), object.uploader};
    if (!mayUse(owner.company))
        return HttpResponse::error(
            ApiError::plain(403, u"The object path must begin with your company"_s));
    // Held until the return, so the existence check, the size of the replaced file, the quota and
    // the write all speak of the same state of this path.
    const ObjectLocks::Locker locker(m_locks, located->path);
    const QFileInfo replaced(located->file);
    if (!upsert && replaced.exists())
        return HttpResponse::error(ApiError::plain(409, u"The resource already exists"_s));
    const qint64 freedBytes = replaced.isFile() ? replaced.size() : 0;
    // The replaced file may belong to another uploader, whose share gets its bytes back. This has
    // to be read before store() writes the new uploader. With nothing to replace, the owner stands
    // in with 0 bytes.
    const StorageQuota::Owner freed = freedBytes > 0 ? ownerOf(*located) : owner;
    const StorageQuota::Exceeded exceeded
        = m_quota.take(owner, object.data.size(), freed, freedBytes);
    if (exceeded != StorageQuota::Exceeded::nothing)
        return quotaRefusal(exceeded, m_quota.limits());
    QString why;
    if (!store(*located, object, &why)) {
        qCWarning(lcServer) << "[Server] storage write failed:" << located->path << why;
        // Undoes take() in both directions. If 500 bytes were to replace 300, the 500 are released
        // from the new owner and the 300 counted again for the old one.
        m_quota.release(owner, object.data.size());
        m_quota.count(freed, freedBytes);
        return HttpResponse::error(ApiError::internal());
    }
    const QString key = bucket + u'/' + located->path;
    return answerJson(200, QJsonDocument(QJsonObject{{u"Key"_s, key}, {u"Id"_s, objectId(key)}}));
}

HttpResponse PhotoStorage::answerFile(const Located &object) const
{
    QFile in(object.file);
    // A folder on this path is answered like an absent object. The callers hold the object's lock.
    if (!QFileInfo(object.file).isFile() || !in.open(QIODevice::ReadOnly))
        return missing();
    HttpResponse response{200, contentTypeOf(object), in.readAll(), {}};
    // Keeps browsers to the stated content type instead of guessing one from the bytes.
    response.headers.append({QByteArray("X-Content-Type-Options"), QByteArray("nosniff")});
    // Whatever type an uploader named, nothing stored runs as a page of this origin.
    response.headers.append({QByteArray("Content-Security-Policy"), QByteArray("sandbox")});
    return response;
}

bool PhotoStorage::isPublic(const QString &bucketSegment) const
{
    return m_settings.publicRead && QUrl::fromPercentEncoding(bucketSegment.toUtf8()) == bucket;
}

HttpResponse PhotoStorage::read(const QStringList &encodedSegments)
{
    // Asks neither for a company nor for isPublic(); whether the request may read at all has to be
    // settled before this call.
    ApiError error;
    const auto located = locate(encodedSegments, &error);
    if (!located)
        return HttpResponse::error(error);
    const ObjectLocks::Locker locker(m_locks, located->path);
    return answerFile(*located);
}

HttpResponse PhotoStorage::readOwn(const QStringList &encodedSegments, const CompanyCheck &mayUse)
{
    ApiError error;
    const auto located = locate(encodedSegments, &error);
    if (!located)
        return HttpResponse::error(error);
    // Answered as missing rather than forbidden, so the reply does not tell whether another
    // company's object exists.
    if (!mayUse(located->path.section(u'/', 0, 0)))
        return missing();
    const ObjectLocks::Locker locker(m_locks, located->path);
    return answerFile(*located);
}

bool PhotoStorage::removeObject(const Located &object)
{
    // The caller must hold the object's lock. Returns false, with the quota untouched, when there
    // is no such file or it cannot be removed.
    const QFileInfo file(object.file);
    if (!file.isFile())
        return false;
    // Read before anything is deleted, since the uploader is known only from the record removed
    // below.
    const StorageQuota::Owner owner = ownerOf(object);
    if (!QFile::remove(object.file))
        return false;
    m_quota.release(owner, file.size());
    QFile::remove(recordFile(contentTypeFolder, object.path));
    QFile::remove(recordFile(uploaderFolder, object.path));
    return true;
}

HttpResponse PhotoStorage::remove(const QStringList &encodedSegments, const CompanyCheck &mayUse)
{
    ApiError error;
    const auto located = locate(encodedSegments, &error);
    if (!located)
        return HttpResponse::error(error);
    if (!mayUse(located->path.section(u'/', 0, 0)))
        return missing();
    const ObjectLocks::Locker locker(m_locks, located->path);
    if (!removeObject(*located))
        return missing();
    return answerJson(200, QJsonDocument(QJsonObject{{u"message"_s, u"Successfully deleted"_s}}));
}

HttpResponse PhotoStorage::removeMany(const QString &bucketSegment, const QByteArray &body,
                                      const CompanyCheck &mayUse)
{
    if (QUrl::fromPercentEncoding(bucketSegment.toUtf8()) != bucket)
        return HttpResponse::error(ApiError::plain(404, u"Bucket not found"_s));
    const QJsonValue prefixes = bodyObject(body).value(u"prefixes"_s);
    // 1000 names pass and 1001 are refused as a whole, before anything is removed.
    if (!prefixes.isArray() || prefixes.toArray().size() > maxRemovedAtOnce)
        return HttpResponse::error(ApiError::plain(
            400, u"Name at most %1 objects in \"prefixes\""_s.arg(maxRemovedAtOnce)));
    QJsonArray removed;
    for (const QJsonValue &value : prefixes.toArray()) {
        // An entry that is not a string becomes an empty path and is skipped, like a path of
        // another company. The answer names only what was really removed, so a path given twice
        // appears once.
        const auto path = plainPath(value.toString());
        if (!path || !mayUse(path->section(u'/', 0, 0)))
            continue;
        // Taken and released per object, so no two locks are held at once and two overlapping
        // requests cannot wait for each other.
        const ObjectLocks::Locker locker(m_locks, *path);
        if (removeObject(locatedAt(*path)))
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
    // Only an empty prefix means the top level; "/" has no segments and is refused with 400.
    const auto path = prefix.isEmpty() ? std::optional(QString()) : plainPath(prefix);
    if (!path)
        return HttpResponse::error(ApiError::plain(400, u"Invalid prefix"_s));
    // A missing limit gives 100, 5000 is cut to 1000, and -3 becomes 0, which lists nothing.
    const int limit
        = std::clamp(request.value(u"limit"_s).toInt(defaultListLimit), 0, maxListLimit);
    const int offset = std::max(0, request.value(u"offset"_s).toInt(0));
    const QString search = request.value(u"search"_s).toString();
    const QJsonObject sortBy = request.value(u"sortBy"_s).toObject();
    // Any column named other than "name" sorts by modification time, the one time that is kept; no
    // column at all sorts by name.
    const bool byTime = sortBy.value(u"column"_s).toString() != "name"_L1
        && !sortBy.value(u"column"_s).toString().isEmpty();
    const bool descending = sortBy.value(u"order"_s).toString().toLower() == "desc"_L1;

    // The top level holds the companies' folders; below it, only the caller's own.
    const bool topLevel = path->isEmpty();
    // An empty list, the same answer as for a folder that does not exist.
    if (!topLevel && !mayUse(path->section(u'/', 0, 0)))
        return answerJson(200, QJsonDocument(QJsonArray()));
    QDir folder(m_root + u'/' + bucket + (topLevel ? QString() : u'/' + *path));
    QFileInfoList entries = folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    // Filtered before paging, so offset and limit count only entries the caller may see. The
    // search looks at names on this level, not at folders below.
    entries.removeIf([&](const QFileInfo &entry) {
        return (topLevel && (!entry.isDir() || !mayUse(entry.fileName())))
            || (!search.isEmpty() && !entry.fileName().contains(search, Qt::CaseInsensitive));
    });
    std::sort(entries.begin(), entries.end(), [byTime, descending](const auto &a, const auto &b) {
        const bool before
            = byTime ? a.lastModified() < b.lastModified() : a.fileName() < b.fileName();
        const bool after
            = byTime ? b.lastModified() < a.lastModified() : b.fileName() < a.fileName();
        // Descending swaps the operands instead of negating the result: a negated "less than" is
        // true for equal entries, which std::sort does not allow.
        return descending ? after : before;
    });
    QJsonArray listed;
    // An offset past the end gives an empty list, not an error.
    for (const QFileInfo &entry : entries.mid(offset, limit)) {
        if (entry.isDir()) {
            listed.append(folderEntry(entry.fileName()));
            continue;
        }
        // Entries carry only their own name; the id and the content type record need the path from
        // the bucket, so "x.jpg" under "acme/111" becomes "acme/111/x.jpg".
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
