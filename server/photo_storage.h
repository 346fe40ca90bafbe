#pragma once

#include "http_response.h"
#include "object_locks.h"
#include "storage_quota.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The object storage: the bucket "report-photos", kept as files under one folder, with each
// object's content type and uploader beside it in hidden folders of their own. Object paths are
// checked segment by segment, so no request can name a file outside the bucket. An object is
// filed under its path's first folder, the company it belongs to, and counts against the quotas
// of that company and of its uploader. The event loops of the server share one storage; work on
// an object takes that object's lock alone, so that an upload holds up no other object's reads:
// an object and its records are written, read and removed together, and an upload that must not
// replace an object checks and writes at once. Files are written aside and renamed into place,
// so that a listing never sees half an object.
class PhotoStorage
{
public:
    // Whether the caller may reach what is filed under the company.
    using CompanyCheck = std::function<bool(const QString &company)>;

    struct Upload
    {
        QByteArray data;
        QByteArray contentType;
        // The phone of the signed-in user who uploads it; empty for a service.
        QString uploader;
    };

    struct Settings
    {
        StorageQuota::Limits quota;
        // Whether the bucket's objects are read without a key through its public address.
        bool publicRead = false;
    };

    // Counts what the folder holds already against the quotas.
    PhotoStorage(QString rootFolder, Settings settings);

    // Segments as they stand in the URL (still percent-encoded), the bucket first.
    [[nodiscard]] HttpResponse upload(const QStringList &encodedSegments, const Upload &object,
                                      bool upsert, const CompanyCheck &mayUse);
    // Whether the bucket of the segment is read through its public address by anyone.
    [[nodiscard]] bool isPublic(const QString &bucketSegment) const;
    // Reads through the public address of a public bucket.
    [[nodiscard]] HttpResponse read(const QStringList &encodedSegments);
    // A signed-in caller reads, deletes and lists its own companies' objects; the objects of
    // others are answered as missing.
    [[nodiscard]] HttpResponse readOwn(const QStringList &encodedSegments,
                                       const CompanyCheck &mayUse);
    [[nodiscard]] HttpResponse remove(const QStringList &encodedSegments,
                                      const CompanyCheck &mayUse);
    // The body {"prefixes": [paths]}; answers the objects deleted.
    [[nodiscard]] HttpResponse removeMany(const QString &bucketSegment, const QByteArray &body,
                                          const CompanyCheck &mayUse);
    // The body {"prefix", "limit", "offset", "search", "sortBy": {"column", "order"}}; answers
    // the folders and objects directly under the prefix.
    [[nodiscard]] HttpResponse list(const QString &bucketSegment, const QByteArray &body,
                                    const CompanyCheck &mayUse) const;

    // The object's path inside the bucket when every segment is a plain file name: not empty,
    // not "." or "..", without "/", "\" or control characters.
    [[nodiscard]] static std::optional<QString> objectPath(const QStringList &encodedSegments);

    static const QString bucket;

private:
    struct Located
    {
        QString path;
        QString file;
    };

    // The object's path and file, or the error that refuses the request.
    [[nodiscard]] std::optional<Located> locate(const QStringList &encodedSegments,
                                                ApiError *error) const;
    [[nodiscard]] Located locatedAt(const QString &path) const;
    // The file of one of the object's records (content type, uploader).
    [[nodiscard]] QString recordFile(const QString &folder, const QString &path) const;
    [[nodiscard]] QByteArray contentTypeOf(const Located &object) const;
    [[nodiscard]] StorageQuota::Owner ownerOf(const Located &object) const;
    // Writes the bytes aside and renames them into place; false, with the reason in *why,
    // when they are not written.
    [[nodiscard]] bool writeInPlace(const QString &file, const QByteArray &bytes,
                                    QString *why) const;
    // Writes the object with its records; the caller holds its lock and has taken its room.
    [[nodiscard]] bool store(const Located &object, const Upload &upload, QString *why) const;
    [[nodiscard]] HttpResponse answerFile(const Located &object) const;
    // Removes the object with its records; the caller holds its lock.
    [[nodiscard]] bool removeObject(const Located &object);
    void countStoredObjects();

    QString m_root;
    Settings m_settings;
    StorageQuota m_quota;
    // By object path.
    ObjectLocks m_locks;
};
