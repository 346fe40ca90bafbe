#pragma once

#include "logistics_companies.h"

#include "core/platform/guarded.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class Clock;
class EventLogBackend;
struct LiveDriverStatus;

// Which logistics company a driver works for, as the office sees it: his row (under his phone
// digits) in the company he works for, and "off:" stub rows that mark him unavailable in the
// others. Moves a driver from one company to another and marks him unavailable everywhere when
// his shift ends. The rows go through the queued sender, so a row that cannot be sent waits in
// the offline queue and the next one follows.
//
// Only companies the signed-in user acts for are written: the backend would refuse the others'
// rows, and they would only wait in the offline queue.
class DriverLogisticsSwitch final : public QObject
{
    Q_OBJECT

public:
    struct Move
    {
        QString driverName{};
        QString phone{};
        QString fromCompany{};
        QString toCompany{};
        // Moved during his shift: his work goes on in the new company.
        bool midShift = false;
        // Run first when moved mid-shift (the end-of-shift entry for the old company); its
        // outcome does not matter.
        std::function<QCoro::Task<>()> beforeSwitch{};
    };

    DriverLogisticsSwitch(EventLogBackend &sender, Clock &clock, LogisticsCompanies companies,
                          QObject *parent = nullptr);

    // Writes the stub in the old company, the driver's row in the new one and clears the new
    // one's stub; whether the driver's row was stored. False, with nothing written, without
    // phone digits or either company, for the same company twice, or for a company the user
    // does not act for.
    Guarded<bool> switchLogistics(Move move);
    // The driver's row in the company and a stub in it and each linked company, all
    // unavailable after the shift's end; nothing without phone digits or company.
    Guarded<> markUnavailableEverywhere(QString companyId, QString driverName, QString phone,
                                        QStringList linkedGroups);

private:
    Guarded<std::optional<LiveDriverStatus>> currentRow(QString digits, QString fromCompany,
                                                        QString toCompany);
    [[nodiscard]] LiveDriverStatus row(const QString &companyId, const QString &driverId) const;

    EventLogBackend &m_sender;
    Clock &m_clock;
    LogisticsCompanies m_companies;
};
