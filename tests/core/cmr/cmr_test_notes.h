#pragma once

#include "core/models/cmr/cmr_document.h"

#include <QDateTime>

// The notes and times the CMR tests start from.
namespace CmrTestNotes {

// The driver the notes are captured for.
inline const QString driverPhone = QStringLiteral("31612345678");

inline QDateTime at(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

// A note of the brenmoor company for the driver 31612345678, captured on 12 May 2026 at 08:00,
// with every box empty.
inline CmrDocument note(const QString &cmrId = QStringLiteral("1778572800000"))
{
    CmrDocument note;
    note.cmrId = cmrId;
    note.driverId = driverPhone;
    note.companyId = QStringLiteral("brenmoor");
    note.capturedAt = at(5, 12, 8, 0);
    return note;
}

} // namespace CmrTestNotes
