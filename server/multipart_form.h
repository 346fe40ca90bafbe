#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// The parts of a multipart/form-data body, as browsers and storage client libraries send an
// uploaded file: each with its field name, file name and content type.
struct MultipartForm
{
    struct Part
    {
        QByteArray name;
        std::optional<QByteArray> fileName;
        QByteArray contentType;
        QByteArray data;
    };

    QList<Part> parts;

    // None when the content type names no boundary or the body does not follow it.
    static std::optional<MultipartForm> parse(const QByteArray &contentType,
                                              const QByteArray &body);
    [[nodiscard]] static bool isMultipart(const QByteArray &contentType);

    // The uploaded file: the first part with a file name, else the unnamed field.
    [[nodiscard]] const Part *file() const;
};
