#pragma once

#include "core/models/company/report_delivery_route.h"
#include "core/models/company/report_enums.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class PreferenceStore;

// One report held for the end of a trip, shift or day: the body already chosen for its route's
// detail level. It holds no photos (a report with attachments is never held) and no company:
// the company is the one of the flush that releases it.
struct PendingReportItem
{
    ReportEventId event = ReportEventId::gateIn;
    ReportDeliveryRoute route;
    QString bodyUk;
    QString bodyEn;
    QString subject;
    QString driverPhone;
    QString driverName;

    [[nodiscard]] QJsonObject toJson() const;
    // Nullopt for an object that names no known event.
    [[nodiscard]] static std::optional<PendingReportItem> fromJson(const QJsonObject &json);

    friend bool operator==(const PendingReportItem &, const PendingReportItem &) = default;
};

// The reports a driver's dispatch holds, in the order they were held. They are kept in the
// preference store under the driver's id, so that a restart of the program (or a new screen)
// between holding and release loses none; every change is one atomic step of the store.
class ReportRulesBuffer
{
public:
    using Test = std::function<bool(const PendingReportItem &)>;

    ReportRulesBuffer(PreferenceStore &preferences, const QString &driverId);

    [[nodiscard]] QString key() const { return m_key; }
    [[nodiscard]] QList<PendingReportItem> items() const;
    // False when the store could not keep it.
    bool append(const PendingReportItem &item);
    // Takes out every item the test holds for, in their order; the others stay in place.
    // Nothing is taken when the store could not be written.
    QList<PendingReportItem> drain(const Test &test);

private:
    PreferenceStore &m_preferences;
    QString m_key;
};
