/*
 * Sends alias names to the backend one at a time and brings the backend's alias rows into the
 * local registry. The single push, the group push and the background push after a merge all end in
 * the static push(), which trims, passes over empty input, sends, and logs a failure instead of
 * reporting it. The pull sorts the fetched rows into groups by location id before the registry
 * imports them.
 */
#include "location_alias_cloud_sync.h"

#include "core/models/places/location_keys.h"
#include "core/places/location_alias_merge_question.h"
#include "core/places/location_alias_registry.h"
#include "core/platform/clock.h"
#include "place_services_logging.h"
#include "services/backend/places_backend.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The pulled names by location id, in the order the rows came (most popular first); rows
// without a location id or a name are passed over.
[[nodiscard]] LocationAliasRegistry::RemoteGroups groupsOf(const QList<LocationAlias> &aliases)
{
    LocationAliasRegistry::RemoteGroups groups;
    // Holds indexes into the groups, which stay valid while the list grows. Rows (a, X), (b, Y),
    // (a, Z) give the groups a with X, Z and b with Y; a name that comes twice for an id is kept
    // twice.
    QHash<QString, qsizetype> positions;
    for (const LocationAlias &alias : aliases) {
        const QString id = alias.locationId.trimmed();
        const QString name = alias.aliasName.trimmed();
        if (id.isEmpty() || name.isEmpty())
            continue;
        const auto position = positions.constFind(id);
        if (position != positions.cend()) {
            groups[*position].second.append(name);
        } else {
            positions.insert(id, groups.size());
            groups.append({id, {name}});
        }
    }
    return groups;
}

} // namespace

LocationAliasCloudSync::LocationAliasCloudSync(PlacesBackend &backend,
                                               LocationAliasRegistry &registry, const Clock &clock,
                                               LocationAliasSyncLimits limits, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_registry(registry)
    , m_clock(clock)
    , m_limits(limits)
{
}

// The texts are taken by value because the coroutine may still need them after a wait, when the
// caller's own strings may be gone.
Guarded<> LocationAliasCloudSync::pushAlias(QString aliasName, QString companyId,
                                            QString locationId, QString phone, QString source)
{
    PlacesBackend *const backend = &m_backend;
    const Clock *const clock = &m_clock;
    auto pushed
        = push(backend, clock, m_limits.push, aliasName, companyId, locationId, phone, source);
    co_await pushed;
}

Guarded<> LocationAliasCloudSync::pushGroup(QString locationId, QStringList names, QString source,
                                            QString companyId, QString phone)
{
    // The members are read before the first wait, so the loop needs nothing of this object
    // afterwards. The backend and the clock themselves must outlive the pushes.
    PlacesBackend *const backend = &m_backend;
    const Clock *const clock = &m_clock;
    const std::chrono::milliseconds timeLimit = m_limits.push;
    // A failed name does not stop the ones after it, since push() only logs the failure.
    for (const QString &name : std::as_const(names)) {
        auto pushed = push(backend, clock, timeLimit, name, companyId, locationId, phone, source);
        co_await pushed;
    }
}

Guarded<> LocationAliasCloudSync::pullIntoRegistry()
{
    // Fetched from the member before the wait, so that the import afterwards goes through a local
    // pointer.
    LocationAliasRegistry *const registry = &m_registry;
    auto fetched = m_backend.fetchLocationAliases(m_limits.pull);
    const ReadResult<QList<LocationAlias>> pull = co_await fetched;
    // A refusal has an HTTP status to log, other failures only a detail text. Either way the
    // registry stays as it was.
    if (pull.failure() == ReadFailure::refused) {
        qCInfo(lcAliasSync).noquote() << u"[F69] pull HTTP "_s + QString::number(pull.status());
        co_return;
    }
    if (!pull.ok()) {
        qCInfo(lcAliasSync).noquote() << u"[F69] pull skipped: "_s + pull.detail();
        co_return;
    }
    const LocationAliasRegistry::RemoteGroups groups = groupsOf(*pull);
    if (groups.isEmpty())
        co_return;
    registry->importRemote(groups);
    qCInfo(lcAliasSync).noquote() << u"[F69] pulled %1 location alias groups"_s.arg(groups.size());
}

void LocationAliasCloudSync::mergeAsOnePlace(const LocationAliasMergeQuestion &question)
{
    const QStringList names{question.nameJustUsed, question.proposal};
    // The local merge comes first and does not wait for the backend, so the names form one group
    // here even if the push fails.
    m_registry.mergeAsSame(names, question.nameJustUsed);
    // Both names are sent under one location id, the slug of the name just used; that shared id is
    // what makes groupsOf() put them in one group when they are pulled.
    launch(pushGroupInBackground(LocationKeys::slug(question.nameJustUsed), names,
                                 QString::fromLatin1(mergeSource)));
}

// One name at a time, each wait guarded: once the sync is gone no further name is sent.
LaunchedTask LocationAliasCloudSync::pushGroupInBackground(QString locationId, QStringList names,
                                                           QString source)
{
    const QString unnamedWriter; // the merge answer tells no company or phone
    for (const QString &name : std::as_const(names)) {
        auto pushed = pushAlias(name, unnamedWriter, locationId, unnamedWriter, source);
        co_await pushed;
    }
}

QCoro::Task<> LocationAliasCloudSync::push(PlacesBackend *backend, const Clock *clock,
                                           std::chrono::milliseconds timeLimit, QString aliasName,
                                           QString companyId, QString locationId, QString phone,
                                           QString source)
{
    const LocationAlias alias{
        .locationId = locationId.trimmed(),
        .aliasName = aliasName.trimmed(),
        .source = source,
        .createdByPhone = phone,
        .companyId = companyId,
        .updatedAt = clock->now(),
    };
    // Checked on the trimmed values, so a name of blanks only is not sent either.
    if (alias.locationId.isEmpty() || alias.aliasName.isEmpty())
        co_return;
    auto pushed = backend->pushLocationAlias(alias, timeLimit);
    const PlacesBackend::LocationAliasPush result = co_await pushed;
    if (result.isSuccess())
        co_return;
    // With status 0 there is no HTTP status to show, so the result's error text is logged in place
    // of the answer's body.
    if (result.status != 0) {
        qCInfo(lcAliasSync).noquote() << u"[F69] push HTTP %1: %2"_s.arg(
            QString::number(result.status), QString::fromUtf8(result.body));
    } else {
        qCInfo(lcAliasSync).noquote() << u"[F69] push skipped: "_s + result.error;
    }
}
