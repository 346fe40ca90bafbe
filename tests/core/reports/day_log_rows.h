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

// A day of the program with its trips: the shift opens on the road, the trip started with it
// leaves the Yangtzehaven yard by hand (no stop of the route), visits Delta on its own with a
// pickup and is finished at that exit; the next trip enters Euromax by mistake (the entry is
// undone), visits Koelhuis Noord by hand and drops the box there while the phone is offline
// (those rows reach the backend at 08:40, "created_at") and is finished at its exit.
inline QList<QJsonObject> programTripsDay()
{
    const QString yangtzehaven = u"Yangtzehaven Terminal"_s;
    const QString delta = u"Delta Terminal Maasvlakte"_s;
    const QString koelhuis = u"Koelhuis Noord"_s;
    const QString box = u"MSKU1234565"_s;
    const QJsonObject offline{{u"created_at"_s, timeText(QTime(8, 40))}};
    const auto carrying = [&box](QJsonObject row) {
        row.insert(u"container_no"_s, box);
        return row;
    };
    const auto sentLate = [&offline](QTime at, const QString &event, const QString &place) {
        return row(at, event, place, offline);
    };
    return {
        row(QTime(6, 0), u"SHIFT_START"_s, u"Старт зміни"_s),
        row(QTime(6, 0, 20), u"🚀 СТАРТ ЗМІНИ"_s, u"12-BRN-4 / T101"_s),
        row(QTime(6, 10), u"📤 РУЧНИЙ ВИЇЗД"_s, yangtzehaven),
        row(QTime(6, 40), u"📥 АВТО В'ЇЗД"_s, delta),
        carrying(row(QTime(6, 50), u"📥 ВЗЯВ КОНТЕЙНЕР"_s, delta)),
        carrying(row(QTime(7, 5), u"📤 АВТО ВИЇЗД"_s, delta)),
        carrying(row(QTime(7, 5, 2), u"✅ ЗАВЕРШЕННЯ РЕЙСУ"_s, delta)),
        carrying(row(QTime(7, 5, 4), u"🚀 СТАРТ ЗМІНИ"_s, delta)),
        carrying(row(QTime(7, 30), u"📥 РУЧНИЙ В'ЇЗД"_s, u"Euromax Terminal"_s)),
        carrying(row(QTime(7, 31), u"🛠 СКАСОВАНО В'ЇЗД"_s, u"Euromax Terminal"_s)),
        carrying(sentLate(QTime(7, 50), u"📥 РУЧНИЙ В'ЇЗД"_s, koelhuis)),
        carrying(sentLate(QTime(8, 20), u"📤 ВІДДАВ КОНТЕЙНЕР"_s, koelhuis)),
        sentLate(QTime(8, 30), u"📤 РУЧНИЙ ВИЇЗД"_s, koelhuis),
        sentLate(QTime(8, 30, 2), u"✅ ЗАВЕРШЕННЯ РЕЙСУ"_s, koelhuis),
        row(QTime(9, 0), u"SHIFT_END"_s, u"Кінець зміни"_s),
    };
}

} // namespace DayLogRows
