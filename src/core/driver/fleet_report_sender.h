#pragma once

#include "core/reports/fleet_report_sink.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class Clock;

// What a caller says of an event for the fleet report; an empty text takes the screen's value
// or the event's default title.
struct FleetReportRequest
{
    ReportEventId event = ReportEventId::shiftStart;
    QString title{};
    QString titleEn{};
    QString chassis{};
    QString containers{};
    QString seals{};
    QString extra{};
    QString extraEn{};
    QString locationName{};
    QString locationNameEn{};
    QStringList imageFiles{};
};

// What the driver screen knows at the moment of a report: whose, where it last crossed a gate,
// and its rig as the report lines name it.
struct FleetReportContext
{
    QString companyId{};
    QString driverId{};
    QString driverName{};
    QString lastGateLocation{};
    // "plate / internal number" of the truck and of the chassis.
    QString trucks{};
    QString chassis{};
    // The container and seal numbers, joined by ", ".
    QString containers{};
    QString seals{};
};

// Turns a noteworthy event of the driver into the six bodies of a fleet report (full, short and
// medium, each in Ukrainian and English) and hands it to the company's report dispatch.
class FleetReportSender : public QObject
{
    Q_OBJECT
public:
    using ContextSource = std::function<FleetReportContext()>;

    FleetReportSender(FleetReportSink &sink, Clock &clock, ContextSource context,
                      QObject *parent = nullptr);

    Guarded<> send(FleetReportRequest request);
    // send(), not awaited: it ends with the sender at the latest.
    void startSend(FleetReportRequest request);

    // The report of the request in the context, made at now.
    [[nodiscard]] static FleetReport compose(const FleetReportRequest &request,
                                             const FleetReportContext &context,
                                             const QDateTime &now);
    // The event's title when the caller gives none.
    [[nodiscard]] static QString defaultTitle(ReportEventId event, ReportMessageLang language);
    // The place given, else the last gate's place, else "—".
    [[nodiscard]] static QString place(const QString &locationName,
                                       const QString &lastGateLocation);
    // The English name given, else "—" for a place written in Cyrillic, else the place itself.
    [[nodiscard]] static QString englishPlace(const QString &place, const QString &locationNameEn);

private:
    FleetReportSink &m_sink;
    Clock &m_clock;
    ContextSource m_context;
};
