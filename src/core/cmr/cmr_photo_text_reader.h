#pragma once

#include "core/platform/guarded.h"

#include <QString>

// What the CMR controller asks of the device's text recognition: the whole text of a picture
// file, lines separated by line feeds. Where the device recognises no text, a reading is empty.
class CmrPhotoTextReader
{
public:
    struct Reading
    {
        QString text;
        // Why the picture could not be read; empty when it was.
        QString error;

        [[nodiscard]] bool ok() const { return error.isEmpty(); }
    };

    virtual ~CmrPhotoTextReader() = default;

    virtual Guarded<Reading> readText(QString imagePath) = 0;
};
