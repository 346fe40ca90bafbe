#pragma once

#include "http_response.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The object storage: the bucket "report-photos", kept as files under one folder, with each
// object's content type beside it in a hidden folder of its own. Object paths are checked
// segment by segment, so no request can name a file outside the bucket. An object is filed
// under its path's first folder, the company it belongs to.
class PhotoStorage
{
public:
    // Whether the caller may reach what is filed under the company.
    using CompanyCheck = std::function<bool(const QString &company)>;

    struct Upload
    {
        QByteArray data;
        QByteArray contentType;
    };

    explicit PhotoStorage(QString rootFolder);

    // Segments as they stand in the URL (still percent-encoded), the bucket first.
    [[nodiscard]] HttpResponse upload(const QStringList &encodedSegments, const Upload &object,
                                      bool upsert, const CompanyCheck &mayUse) const;
    // Anyone may read through the public address.
    [[nodiscard]] HttpResponse read(const QStringList &encodedSegments) const;
    // A signed-in caller reads, deletes and lists its own companies' objects; the objects of
    // others are answered as missing.
    [[nodiscard]] HttpResponse readOwn(const QStringList &encodedSegments,
                                       const CompanyCheck &mayUse) const;
    [[nodiscard]] HttpResponse remove(const QStringList &encodedSegments,
                                      const CompanyCheck &mayUse) const;
    // The body {"prefixes": [paths]}; answers the objects deleted.
    [[nodiscard]] HttpResponse removeMany(const QString &bucketSegment, const QByteArray &body,
                                          const CompanyCheck &mayUse) const;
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
    [[nodiscard]] QString contentTypeFile(const QString &path) const;
    [[nodiscard]] QByteArray contentTypeOf(const Located &object) const;
    [[nodiscard]] HttpResponse answerFile(const Located &object) const;
    [[nodiscard]] bool removeObject(const Located &object) const;

    QString m_root;
};
