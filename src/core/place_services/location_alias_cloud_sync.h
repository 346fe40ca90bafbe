#pragma once

#include "core/models/places/location_alias.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class Clock;
class LocationAliasRegistry;
class PlacesBackend;
struct LocationAliasMergeQuestion;

// How long the alias sync waits for the backend: a push of one name, and a pull of the whole
// table; a request that runs out is logged and dropped.
struct LocationAliasSyncLimits
{
    std::chrono::milliseconds push = std::chrono::seconds(15);
    std::chrono::milliseconds pull = std::chrono::seconds(20);
};

// Shares the alias names learnt on one device with every other device through the backend's
// alias table: pushes names of a place, and pulls the whole table into the registry. Neither
// queues nor retries: a push that fails is lost (the names stay in the local registry), and
// neither a push nor a pull fails towards its caller; the log tells what went wrong. Pulled
// names only ever join groups; nothing is removed here or in the backend.
//
// Requests go through the backend sender with the signed-in user's credentials, so the backend
// knows who wrote each alias, each within the sync's own time limit.
class LocationAliasCloudSync : public QObject
{
    Q_OBJECT
public:
    LocationAliasCloudSync(PlacesBackend &backend, LocationAliasRegistry &registry,
                           const Clock &clock, LocationAliasSyncLimits limits = {},
                           QObject *parent = nullptr);

    // Sends nothing when the trimmed location id or name is empty.
    Guarded<> pushAlias(QString aliasName, QString companyId, QString locationId, QString phone,
                        QString source);
    // Pushes each name, one after the other.
    Guarded<> pushGroup(QString locationId, QStringList names, QString source,
                        QString companyId = {}, QString phone = {});
    Guarded<> pullIntoRegistry();

    // The driver answered that the two names are one place: they form one group here, under
    // the name just used, and the group is pushed in the background (stopped when the sync is
    // gone).
    void mergeAsOnePlace(const LocationAliasMergeQuestion &question);

    static constexpr char mergeSource[] = "merge";

private:
    LaunchedTask pushGroupInBackground(QString locationId, QStringList names, QString source);
    // Service pointers, not members: a push may outlive the sync that started it.
    static QCoro::Task<> push(PlacesBackend *backend, const Clock *clock,
                              std::chrono::milliseconds timeLimit, QString aliasName,
                              QString companyId, QString locationId, QString phone, QString source);

    PlacesBackend &m_backend;
    LocationAliasRegistry &m_registry;
    const Clock &m_clock;
    LocationAliasSyncLimits m_limits;
};
