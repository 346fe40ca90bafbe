#pragma once

#include <QString>

#include <optional>

// The text a drop onto a box of the blank carries. A text that names a file ("file://" and a
// path) stands for the content of that file, read only when it is a regular local file of text
// no larger than the cap, so that a drop cannot make the screen read a device, a folder or a
// huge file.
class CmrDroppedText
{
public:
    static constexpr qint64 maxFileBytes = 256 * 1024;

    // The trimmed text, or the content of the file it names; nullopt when that file cannot be
    // read as text.
    [[nodiscard]] static std::optional<QString> resolve(const QString &dropped);
    [[nodiscard]] static std::optional<QString> readTextFile(const QString &path);
};
