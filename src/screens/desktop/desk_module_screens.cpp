#include "desk_module_screens.h"

#include "core/app/app_module_registry.h"
#include "core/app/desk_apps.h"
#include "core/l10n/s.h"
#include "desk_app_catalog.h"
#include "module_preview.h"
#include "services/queued/queued_data_sender.h"

using namespace Qt::StringLiterals;

namespace {

template<typename Record> QCoro::Task<int> sizeOf(QCoro::Task<QList<Record>> reading)
{
    const QList<Record> records = co_await reading;
    co_return int(records.size());
}

// The count of the records the app will show, read from the backend; none for an app without.
std::optional<QCoro::Task<int>> recordCount(const QString &appId, QueuedDataSender &sender,
                                            const QString &company)
{
    if (appId == u"live") {
        LiveStatusQuery query;
        query.companyId = company;
        return sizeOf(sender.fetchLiveStatuses(query));
    }
    if (appId == u"routes" || appId == u"progress")
        return sizeOf(sender.fetchCompanyPlannedStops(company, QString()));
    if (appId == u"cmr")
        return sizeOf(sender.fetchCmrCloudDocuments(company));
    if (appId == u"map")
        return sizeOf(sender.fetchGates());
    if (appId == u"mechanic" || appId == u"mechanic_queue")
        return sizeOf(sender.fetchMaintenanceReports(company));
    if (appId == u"mechanic_fleet" || appId == u"mechanic_history" || appId == u"board_journal"
        || appId == u"repair_history")
        return sizeOf(sender.fetchCompanyBoardJournal(company));
    return std::nullopt;
}

// What an app shows and the records it reads, for the parts whose screens are still to come.
std::unique_ptr<QWidget> previewOf(const QString &appId, const AuthSession &session,
                                   QueuedDataSender &sender)
{
    QString title;
    QString description;
    for (const DeskApp &app : DeskAppCatalog::appsFor(session, 0)) {
        if (app.id == appId) {
            title = app.title;
            description = app.subtitle;
        }
    }
    return std::make_unique<ModulePreview>(title, description,
                                           recordCount(appId, sender, session.companyId()));
}

} // namespace

std::unique_ptr<QWidget> DeskModuleScreens::inPlace(const QString &appId,
                                                    const AuthSession &session,
                                                    QueuedDataSender &sender)
{
    if (!DeskApps::idsFor(session.effectiveRoles()).contains(appId))
        return nullptr;
    if (appId == u"mechanic_todo")
        return std::make_unique<ModulePreview>(
            S::u(u"TODO (скоро)"_s),
            S::u(u"Заглушка кабінету — повна логіка сервісу зʼявиться пізніше"_s), std::nullopt);
    return previewOf(appId, session, sender);
}

std::unique_ptr<QWidget> DeskModuleScreens::inWindow(const QString &moduleId,
                                                     const AuthSession &session,
                                                     QueuedDataSender &sender)
{
    if (!DeskApps::isModule(moduleId))
        return nullptr;
    if (moduleId == u"cmr") {
        AppModuleRegistry::requireActive(u"cmr"_s);
        return std::make_unique<ModulePreview>(S::u(u"Нова CMR"_s),
                                               S::u(u"По рейсу · контейнеру"_s), std::nullopt);
    }
    return previewOf(moduleId, session, sender);
}
