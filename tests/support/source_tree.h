#pragma once

#include <QString>

// A file of the source tree (TRABBET_SOURCE_DIR), named relative to its root.
[[nodiscard]] inline QString sourceTreePath(const QString &relative)
{
    return qEnvironmentVariable("TRABBET_SOURCE_DIR") + u'/' + relative;
}
