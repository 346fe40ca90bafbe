#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

// Optional values that test data of several areas carries. A metatype must be declared once and
// before any use, and the sources of a test program are compiled in batches: declared here, where
// every test source sees it first, no source declares it after another has used it.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QString>)
