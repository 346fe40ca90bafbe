#pragma once

#include "cmr_terminal_visit.h"

#include "core/platform/preference_store.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class Clock;

// The driver's visits of places (arrival, departure, place, loading or unloading stop), kept on
// the device per phone under "cmr_terminal_times_v1_" + phone, newest last, for the CMR notes
// of the driver's trips. The driver screen records every gate entry and exit here; an open
// capture screen listens and writes the visits into its note (CmrVisitSections). It holds the
// visits of one phone at a time. Every change reads the stored list afresh, so the windows of
// one user that share the store never lose each other's visits.
class CmrTerminalTimesStore : public QObject
{
    Q_OBJECT
public:
    // The stored list keeps the newest visits only: several shifts of work, never the whole
    // history of the device.
    static constexpr qsizetype maxStoredVisits = 100;

    CmrTerminalTimesStore(PreferenceStore &preferences, Clock &clock, QObject *parent = nullptr);

    // Reads the visits of the phone unless they are held already; an empty phone keeps what is
    // held.
    void ensureLoaded(const QString &phone);
    // A new open visit, which closes an open visit elsewhere at this time. Arriving again at the
    // place of the open visit only gives it a role it lacked. An empty name records nothing.
    // Each operation is false only when the change could not be stored.
    bool recordArrival(const QDateTime &time, const QString &locationId,
                       const QString &locationName, const QString &phone, CmrStopRole role);
    // Closes the newest open visit of the place (by name or id; any when the name is empty)
    // now, or records a visit that arrives and departs now when none is open.
    bool recordDeparture(const QString &locationId, const QString &locationName,
                         const QString &phone, CmrStopRole role);
    // Takes back the departure of the last visit when it is at the place (or no place is
    // named): a false automatic exit.
    bool reopenLastVisit(const QString &locationName, const QString &phone);
    // Takes back the last visit when it is still open at the place (or no place is named): an
    // entry the driver undid, which is no arrival.
    bool forgetOpenVisit(const QString &locationName, const QString &phone);

    [[nodiscard]] QList<CmrTerminalVisit> visits() const { return m_visits; }
    [[nodiscard]] QString phone() const { return m_phone; }

    [[nodiscard]] static QString storageKey(const QString &phone);

Q_SIGNALS:
    void visitsChanged();

private:
    // Changes the visits of the phone; false when the change could not be stored. The edit
    // answers whether it changed anything.
    using Edit = std::function<bool(QList<CmrTerminalVisit> &visits)>;
    bool change(const QString &phone, const Edit &edit);

    PreferenceStore &m_preferences;
    Clock &m_clock;
    QString m_phone;
    bool m_loaded = false;
    QList<CmrTerminalVisit> m_visits;
};
