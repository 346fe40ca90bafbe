#pragma once

#include "core/company/logistics_companies.h"
#include "core/platform/guarded.h"
#include "driver_prompts.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class EventLogBackend;
struct LiveDriverStatus;

// Notices that an owner with several linked companies has moved the driver to another company
// during his shift: the driver's own row on the live board names a company other than the one
// the screen works for. The driver is told, then switched() hands the new company to the screen.
// Only a company the session's token names is taken: a row naming any other is refused, since
// the screen would then write the driver's rows where the signed-in user does not act.
class OwnerSwitchPoll : public QObject
{
    Q_OBJECT
public:
    struct Inputs
    {
        bool shiftOpen = false;
        QString activeCompanyId{};
        QStringList linkedGroups{};
        QString driverId{};
    };
    using InputsSource = std::function<Inputs()>;

    OwnerSwitchPoll(EventLogBackend &liveBoard, LogisticsCompanies companies, InputsSource inputs,
                    QObject *parent = nullptr);

    // The screen that shows the notice; nothing is switched without one.
    void setPrompts(DriverPrompts *prompts) { m_prompts = prompts; }

    // Looks once, with an open shift and while no notice is shown.
    Guarded<> poll();
    void startPoll();

    [[nodiscard]] bool noticeOpen() const { return m_noticeOpen; }

    // The company (trimmed, lower case) of the driver's own row when it is not the active one:
    // the first row under his phone digits that is neither a parked chassis ("pc:") nor an
    // unavailable stub ("off:").
    [[nodiscard]] static std::optional<QString> switchTarget(const QList<LiveDriverStatus> &rows,
                                                             const QString &driverId,
                                                             const QString &activeCompanyId);

Q_SIGNALS:
    // The driver has read the notice; the shift goes on in the company.
    void switched(const QString &companyId);

private:
    EventLogBackend &m_liveBoard;
    LogisticsCompanies m_companies;
    InputsSource m_inputs;
    QPointer<DriverPrompts> m_prompts;
    bool m_noticeOpen = false;
};
