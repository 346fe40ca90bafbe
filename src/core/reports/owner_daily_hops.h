#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>

class GateLoader;

// One drive of a driver's day from a place to another, as the owner's daily report lists it.
struct OwnerDailyHop
{
    int index = 0; // from 1, in the order found
    int containerSeq = 0; // among the hops that carry a container, from 1; 0 for none
    QString logisticsLabel; // the company the arrival was logged for; empty when unknown
    QString truck;
    QString chassis;
    QString container; // empty for none
    QString fromLabel;
    QString toLabel;
    QDateTime departAt;
    QDateTime arriveAt;
    std::chrono::milliseconds road{0}; // arriveAt - departAt, never negative
    std::chrono::milliseconds dwell{0}; // at the arrival place until the next exit from it
    bool idleOver60 = false; // a dwell of more than 60 whole minutes

    friend bool operator==(const OwnerDailyHop &, const OwnerDailyHop &) = default;
};

// The hops of one driver's day from the journal rows.
class OwnerDailyHops
{
public:
    // labels: trimmed lower-case company id -> the label of its logistics company.
    [[nodiscard]] static QList<OwnerDailyHop> fromLogs(const QList<QJsonObject> &rows,
                                                       const QHash<QString, QString> &labels,
                                                       const GateLoader &places);
    // The distinct container numbers taken or coupled during the rows.
    [[nodiscard]] static int uniqueTakenContainers(const QList<QJsonObject> &rows);
};
