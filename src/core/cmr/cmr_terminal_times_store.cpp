/*
 * Keeps one phone's list of visits in memory and in the preferences, as a compact JSON array. The
 * public operations wrap their rule in an edit function and hand it to change, which loads the
 * phone's list, runs the edit on the freshly decoded stored value, writes the result and only then
 * takes it over in memory and signals. Edits report whether they altered the list, and that answer
 * decides whether anything is encoded or announced. The list is in order of recording with the
 * newest at the end, which the edits and the trimming rely on.
 */
#include "cmr_terminal_times_store.h"

#include "cmr_logging.h"
#include "cmr_visit_sections.h"

#include "core/platform/clock.h"
#include "core/platform/unreadable_value.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

struct DecodedVisits
{
    QList<CmrTerminalVisit> visits;
    // Why the stored value could not be read whole; empty when it could.
    QString problem;
};

// Nothing stored and an empty text both mean no visits and are no problem. Any other value that is
// not a JSON array gives an empty list with the reason set.
DecodedVisits decode(const std::optional<PreferenceStore::Value> &stored)
{
    DecodedVisits decoded;
    if (!stored)
        return decoded;
    const QString *text = std::get_if<QString>(&*stored);
    if (!text) {
        decoded.problem = u"the stored value is not a text"_s;
        return decoded;
    }
    if (text->isEmpty())
        return decoded;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        decoded.problem = error.errorString();
        return decoded;
    }
    if (!document.isArray()) {
        decoded.problem = u"the stored value is not a list"_s;
        return decoded;
    }
    // Entries that are no valid visit are left out one by one without setting a problem, so a bad
    // entry does not cost the others.
    for (const QJsonValue &item : document.array()) {
        if (std::optional<CmrTerminalVisit> visit = CmrTerminalVisit::fromJson(item.toObject()))
            decoded.visits << *std::move(visit);
    }
    return decoded;
}

QString encode(const QList<CmrTerminalVisit> &visits)
{
    QJsonArray list;
    for (const CmrTerminalVisit &visit : visits)
        list.append(visit.toJson());
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// The oldest visits are at the front, so the surplus is cut there: a list of 103 loses its first
// three.
void keepNewest(QList<CmrTerminalVisit> &visits)
{
    if (visits.size() > CmrTerminalTimesStore::maxStoredVisits)
        visits.remove(0, visits.size() - CmrTerminalTimesStore::maxStoredVisits);
}

} // namespace

CmrTerminalTimesStore::CmrTerminalTimesStore(PreferenceStore &preferences, Clock &clock,
                                             QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_clock(clock)
{
}

QString CmrTerminalTimesStore::storageKey(const QString &phone)
{
    return u"cmr_terminal_times_v1_"_s + phone;
}

void CmrTerminalTimesStore::ensureLoaded(const QString &phone)
{
    const QString owner = phone.trimmed();
    // An empty phone returns before anything is touched, so operations called without one go on
    // with the phone held before.
    if (owner.isEmpty() || (m_loaded && owner == m_phone))
        return;
    m_phone = owner;
    const DecodedVisits decoded = decode(m_preferences.value(storageKey(owner)));
    if (!decoded.problem.isEmpty())
        qCWarning(lcCmr).noquote() << u"[CmrTerminalTimes] load failed: "_s + decoded.problem;
    // After a failed read this is an empty list. It still replaces the previous phone's visits,
    // which must not show under the new one.
    m_visits = decoded.visits;
    m_loaded = true;
    Q_EMIT visitsChanged();
}

bool CmrTerminalTimesStore::change(const QString &phone, const Edit &edit)
{
    ensureLoaded(phone);
    bool changed = false;
    // No phone has been given yet, so there is no key to store under: the edit works on the list
    // in memory alone, and the change counts as done.
    if (m_phone.isEmpty()) {
        changed = edit(m_visits);
    } else {
        QList<CmrTerminalVisit> stored;
        const bool written = UnreadableValue::rewrite(
            m_preferences, storageKey(m_phone), [&](const auto &current) {
                // The edit gets the decoded stored value, not m_visits, which may be behind what
                // another window has written.
                DecodedVisits decoded = decode(current);
                changed = edit(decoded.visits);
                // Without a change the current value is handed back as it was found, with no
                // problem, even if it could not be decoded.
                if (!changed)
                    return UnreadableValue::Rewrite{current, QString()};
                keepNewest(decoded.visits);
                stored = decoded.visits;
                return UnreadableValue::Rewrite{encode(decoded.visits), decoded.problem};
            });
        // m_visits still holds the state before the edit and no signal goes out, so memory does
        // not run ahead of the store.
        if (!written)
            return false;
        if (changed)
            m_visits = stored;
    }
    if (changed)
        Q_EMIT visitsChanged();
    return true;
}

bool CmrTerminalTimesStore::recordArrival(const QDateTime &time, const QString &locationId,
                                          const QString &locationName, const QString &phone,
                                          CmrStopRole role)
{
    const QString name = locationName.trimmed();
    // Nothing had to be stored, so this counts as success.
    if (name.isEmpty())
        return true;
    return change(phone, [&](QList<CmrTerminalVisit> &visits) {
        // Just the last visit is checked for being open; an older one that was left open stays so.
        if (!visits.isEmpty() && visits.last().isOpen()) {
            CmrTerminalVisit &last = visits.last();
            if (CmrVisitSections::placeMatches(last.locationName, name)) {
                // A role is filled in once: a known one is not replaced by a later arrival at the
                // same place.
                if (last.role != CmrStopRole::unknown || role == CmrStopRole::unknown)
                    return false;
                last.role = role;
                return true;
            }
            // The stay elsewhere ends when the new one begins: open since 08:00, with an arrival
            // at another place at 10:15, it departs at 10:15. The new visit is then appended
            // below.
            last.departedAt = time;
        }
        visits << CmrTerminalVisit{.locationName = name,
                                   .arrivedAt = time,
                                   .departedAt = std::nullopt,
                                   .locationId = locationId.trimmed(),
                                   .role = role};
        return true;
    });
}

bool CmrTerminalTimesStore::recordDeparture(const QString &locationId, const QString &locationName,
                                            const QString &phone, CmrStopRole role)
{
    const QString name = locationName.trimmed();
    const QString id = locationId.trimmed();
    // Read once, so that a visit recorded without an arrival gets the same time twice and a dwell
    // of zero.
    const QDateTime now = m_clock.now();
    return change(phone, [&](QList<CmrTerminalVisit> &visits) {
        if (name.isEmpty() && visits.isEmpty())
            return false;
        // Searched from the newest back, passing over closed visits and open ones at other places,
        // and stopped at the first match so that one departure closes one visit.
        for (qsizetype i = visits.size() - 1; i >= 0; --i) {
            CmrTerminalVisit &visit = visits[i];
            if (!visit.isOpen())
                continue;
            const bool atPlace = name.isEmpty()
                || CmrVisitSections::placeMatches(visit.locationName, name)
                || (!id.isEmpty() && visit.locationId == id);
            if (!atPlace)
                continue;
            visit.departedAt = now;
            // The role known from the arrival wins over the one given at the exit.
            if (visit.role == CmrStopRole::unknown)
                visit.role = role;
            return true;
        }
        // The name must not stay empty, since CmrTerminalVisit::fromJson drops a visit without one
        // at the next read; "?" keeps the entry.
        visits << CmrTerminalVisit{.locationName = name.isEmpty() ? u"?"_s : name,
                                   .arrivedAt = now,
                                   .departedAt = now,
                                   .locationId = id,
                                   .role = role};
        return true;
    });
}

bool CmrTerminalTimesStore::reopenLastVisit(const QString &locationName, const QString &phone)
{
    const QString name = locationName.trimmed();
    return change(phone, [&](QList<CmrTerminalVisit> &visits) {
        // A later arrival makes the last visit an open one, so an earlier departure can no longer
        // be taken back.
        if (visits.isEmpty() || visits.last().isOpen())
            return false;
        CmrTerminalVisit &last = visits.last();
        if (!name.isEmpty() && !CmrVisitSections::placeMatches(last.locationName, name))
            return false;
        last.departedAt.reset();
        return true;
    });
}

bool CmrTerminalTimesStore::forgetOpenVisit(const QString &locationName, const QString &phone)
{
    const QString name = locationName.trimmed();
    return change(phone, [&](QList<CmrTerminalVisit> &visits) {
        if (visits.isEmpty() || !visits.last().isOpen())
            return false;
        if (!name.isEmpty() && !CmrVisitSections::placeMatches(visits.last().locationName, name))
            return false;
        // If that arrival had closed an earlier visit, the earlier one keeps its departure; being
        // last again, it can be reopened with reopenLastVisit.
        visits.removeLast();
        return true;
    });
}
