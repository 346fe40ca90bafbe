#pragma once

#include "geo_point.h"

#include <QMetaType>
#include <QString>

#include <optional>

// A pin as the backend stores it, with what the pin rules read of its row.
struct StoredPin
{
    QString gateId{}; // trimmed
    QString locationId{}; // trimmed
    QString role{}; // the role word trimmed and in lower case; empty when missing
    std::optional<GeoPoint> at{}; // nothing when its coordinates do not read
    bool deleted = false; // soft-deleted in the backend
    int popularity = 1;

    friend bool operator==(const StoredPin &, const StoredPin &) = default;
};

Q_DECLARE_METATYPE(StoredPin)
