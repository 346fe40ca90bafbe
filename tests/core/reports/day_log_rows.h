#pragma once

#include "source_tree.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTime>

// Journal rows of one made-up day, as fetchTerminalEvents hands them to the day analytics.
namespace DayLogRows {

using namespace Qt::StringLiterals;

inline const QDate day{2026, 3, 10};
inline const QString driverPhone = u"31612345678"_s;

// The backend's local time column: "2026-03-10T08:05:00.000000".
inline QString timeText(QTime at, QDate on = day)
{
    return QDateTime(on, at).toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'000'"_s);
}

inline QJsonObject row(QTime at, const QString &event, const QString &place = {},
                       const QJsonObject &more = {})
{
    QJsonObject row{{u"event_type"_s, event},
                    {u"event_time"_s, timeText(at)},
                    {u"driver_phone"_s, driverPhone},
                    {u"terminal_name"_s, place}};
    for (auto it = more.begin(); it != more.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// The day the reports are explained with: a shift from the yard, one terminal visit and the
// way back.
inline QList<QJsonObject> yardTerminalYard(bool withShiftEnd)
{
    QList<QJsonObject> rows{
        row(QTime(6, 0), u"🚀 СТАРТ ЗМІНИ"_s, u"Brenmoor Yard Waalhaven"_s),
        row(QTime(6, 10), u"📤 АВТО ВИЇЗД"_s, u"Brenmoor Yard Waalhaven"_s),
        row(QTime(7, 0), u"📥 АВТО В'ЇЗД"_s, u"Euromax Terminal"_s),
        row(QTime(8, 15), u"📤 РУЧНИЙ ВИЇЗД"_s, u"Euromax Terminal"_s),
        row(QTime(9, 0), u"📥 РУЧНИЙ В'ЇЗД"_s, u"Brenmoor Yard Waalhaven"_s),
    };
    if (withShiftEnd)
        rows.append(
            row(QTime(9, 30), u"🛑 КІНЕЦЬ ЗМІНИ"_s, u"Brenmoor Yard Waalhaven"_s));
    return rows;
}

// A day the program itself wrote, as the backend keeps it: the demo driver opens the shift on
// the road, starts a trip, enters Delta Terminal Maasvlakte on his own, marks a stage inside,
// leaves, and the route's trip ends and a new one starts and ends at the gate before the
// shift closes (the rows of tst_driver_day_program's main road).
inline const QDate programDay{2026, 12, 16};
inline const QString programDriverPhone = u"31611100006"_s;

inline QList<QJsonObject> programDayRows()
{
    QFile file(sourceTreePath(u"tests/data/reports/driver_day_program.json"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QJsonObject> rows;
    const QJsonArray array = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue &value : array)
        rows.append(value.toObject());
    return rows;
}

} // namespace DayLogRows
