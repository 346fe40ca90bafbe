#pragma once

#include "http_response.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The object storage: the bucket "report-photos", kept as files under one folder. Object
// paths are checked segment by segment, so no request can name a file outside the bucket.
class PhotoStorage
{
public:
    explicit PhotoStorage(QString rootFolder);

    // Segments as they stand in the URL (still percent-encoded), the bucket first. An object
    // is filed under its path's first folder, which the uploader must be allowed to write.
    [[nodiscard]] HttpResponse
    upload(const QStringList &encodedSegments, const QByteArray &body, bool upsert,
           const std::function<bool(const QString &)> &mayFileUnder) const;
    [[nodiscard]] HttpResponse read(const QStringList &encodedSegments) const;

    // The object's path inside the bucket when every segment is a plain file name: not empty,
    // not "." or "..", without "/", "\" or control characters.
    [[nodiscard]] static std::optional<QString> objectPath(const QStringList &encodedSegments);

    static const QString bucket;

private:
    // The object's file, or the error that refuses the request.
    [[nodiscard]] std::optional<QString> objectFile(const QStringList &encodedSegments,
                                                    ApiError *error) const;

    QString m_root;
};
