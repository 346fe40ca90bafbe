#pragma once

#include "core/models/company/report_content_options.h"
#include "core/models/company/report_enums.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <chrono>

class GateLoader;

// The driver's daily report as text, in English or in Ukrainian, from the driver's rows of one
// day in one company (trips, containers, work and terminal time, kilometres, the itinerary of
// visits, road legs and cargo work, the visits over 60 minutes), and the digest of a driver's
// day over several logistics companies. The route's content options choose the parts. Trips
// and containers are counted with the default trip-count rules, never a company's own.
class DailyReportCompiler
{
public:
    // English for ReportMessageLang::en, Ukrainian for every other language.
    [[nodiscard]] static QString compile(const ReportContentOptions &options, QDate day,
                                         const QList<QJsonObject> &rows, const QString &driverPhone,
                                         const QString &driverName, ReportMessageLang language,
                                         const QString &logisticsName,
                                         const QString &transportCompany, const GateLoader &places);
    // rowsByCompany: company id -> its rows of the day, in time order.
    [[nodiscard]] static QString
    compileCrossLogisticsDigest(const ReportContentOptions &options, QDate day,
                                const QMap<QString, QList<QJsonObject>> &rowsByCompany,
                                const QString &driverPhone, const QString &driverName,
                                ReportMessageLang language, const GateLoader &places);

    // The whole minutes from each entry of a place to its exit in the rows of one driver, in
    // time order, a visit taken back or shorter than a minute left out: the report's terminal
    // time.
    [[nodiscard]] static qint64 terminalMinutes(const QList<QJsonObject> &rows);
    // A row's event time ("Час для Логіста", else event_time; its first blank read as "T"; a
    // time without a zone is local); invalid when absent or unreadable.
    [[nodiscard]] static QDateTime eventTime(const QJsonObject &row);
    // The report day as DD.MM.YYYY.
    [[nodiscard]] static QString fmtDate(QDate day);
    // "0 min", "7min05sec", "20 min", "2h 5min" (Ukrainian "0 хв", "7 хв 5 с", "20 хв",
    // "2 г 5 хв").
    [[nodiscard]] static QString fmtDuration(std::chrono::seconds duration,
                                             ReportMessageLang language);
    // Whole kilometres from 10 km, one decimal below; the decimal sign ",".
    [[nodiscard]] static QString fmtKm(double km);
};
