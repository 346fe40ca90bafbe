#include "desk_module_screens.h"

#include "core/app/app_module_registry.h"
#include "core/app/desk_apps.h"
#include "core/app/desk_counts.h"
#include "core/l10n/s.h"
#include "module_preview.h"

using namespace Qt::StringLiterals;

namespace {

// What an app shows and the records it reads, for the parts whose screens are still to come.
std::unique_ptr<QWidget> previewOf(const QString &appId, const AuthSession &session,
                                   DeskCounts &counts)
{
    QString title;
    QString description;
    for (const DeskApp &app : DeskApps::appsFor(session, 0)) {
        if (app.id == appId) {
            title = app.title;
            description = app.subtitle;
        }
    }
    return std::make_unique<ModulePreview>(title, description,
                                           counts.records(appId, session.companyId()));
}

} // namespace

std::unique_ptr<QWidget> DeskModuleScreens::inPlace(const QString &appId,
                                                    const AuthSession &session, DeskCounts &counts)
{
    if (!DeskApps::idsFor(session.effectiveRoles()).contains(appId))
        return nullptr;
    if (appId == u"mechanic_todo")
        return std::make_unique<ModulePreview>(
            S::u(u"TODO (скоро)"_s),
            S::u(u"Заглушка кабінету — повна логіка сервісу зʼявиться пізніше"_s), nullptr);
    return previewOf(appId, session, counts);
}

std::unique_ptr<QWidget> DeskModuleScreens::inWindow(const QString &moduleId,
                                                     const AuthSession &session, DeskCounts &counts)
{
    if (!DeskApps::isModule(moduleId))
        return nullptr;
    if (moduleId == u"cmr") {
        AppModuleRegistry::requireActive(u"cmr"_s);
        return std::make_unique<ModulePreview>(S::u(u"Нова CMR"_s),
                                               S::u(u"По рейсу · контейнеру"_s), nullptr);
    }
    return previewOf(moduleId, session, counts);
}
