#pragma once

#include "core/models/company/report_content_options.h"
#include "owner_daily_hops.h"
#include "report_file_writer.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>

class GateLoader;

// What the owner's daily report of one driver's day is made from.
struct OwnerDailyReportInput
{
    ReportContentOptions options; // the route's choice of contents
    QDate date;
    QList<QJsonObject> rows; // the driver's rows of the day, in ascending time order
    QString driverName;
    QString driverPhone;
    QHash<QString, QString> logisticsLabels; // company id -> its logistics label
    QString transportCompany; // the legal name of the driver's company; may be empty
};

// The owner's daily report of one driver's day, in English: the message text, a PDF with the
// table of the day's hops and a CSV archive file. The figures of the day (hops, trips,
// containers, shift start and end) are worked out once, on construction, for all three.
class OwnerDailyReport
{
public:
    // When and where the shift began and ended.
    struct ShiftBounds
    {
        QDateTime start; // invalid when unknown
        QString startAddress;
        QDateTime end; // invalid when unknown
        QString endAddress;

        [[nodiscard]] bool complete() const { return start.isValid() && end.isValid(); }
    };

    OwnerDailyReport(OwnerDailyReportInput input, const GateLoader &places);

    [[nodiscard]] QString compileText() const;
    // The bytes of the PDF; empty when it could not be made.
    [[nodiscard]] QByteArray pdfDocument() const;
    [[nodiscard]] QString csvText() const;

    // The files, written as file base + "_" + milliseconds + ".pdf" or ".csv".
    [[nodiscard]] ReportFileOutcome buildPdfFile(const ReportFileWriter &writer,
                                                 const QString &fileBase) const;
    [[nodiscard]] ReportFileOutcome buildArchiveCsvFile(const ReportFileWriter &writer,
                                                        const QString &fileBase) const;

    [[nodiscard]] const QList<OwnerDailyHop> &hops() const { return m_hops; }
    [[nodiscard]] int trips() const { return m_trips; }
    [[nodiscard]] int containers() const { return m_containers; }
    [[nodiscard]] const ShiftBounds &shiftBounds() const { return m_bounds; }

    // Hour and minute of the time as it was read (no conversion of zones), "HH:mm".
    [[nodiscard]] static QString fmtHm(const QDateTime &time);
    // Whole hours and minutes, "HH:mm" with at least two digits each; "00:00" below zero.
    [[nodiscard]] static QString fmtDur(std::chrono::milliseconds duration);
    [[nodiscard]] static ShiftBounds shiftBoundsOf(const QList<QJsonObject> &rows);

private:
    [[nodiscard]] QString driverLabel() const;
    [[nodiscard]] QString shiftLine(const QString &caption, const QDateTime &time,
                                    const QString &address) const;
    [[nodiscard]] QString shiftDuration() const;
    [[nodiscard]] QString logisticsCell(const OwnerDailyHop &hop) const;
    [[nodiscard]] bool markedIdle(const OwnerDailyHop &hop) const;

    OwnerDailyReportInput m_input;
    QList<OwnerDailyHop> m_hops;
    int m_trips = 0;
    int m_containers = 0;
    ShiftBounds m_bounds;
};
