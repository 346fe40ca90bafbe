/*
 * Takes the active parts straight from the app table, so a part is active exactly when at least
 * one app row there names it.
 */
#include "app_module_registry.h"

#include "app_catalog.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QSet<QString> AppModuleRegistry::activeForCurrentPlatform()
{
    return AppCatalog::modules();
}

bool AppModuleRegistry::isActive(const QString &name)
{
    return activeForCurrentPlatform().contains(name);
}

void AppModuleRegistry::requireActive(const QString &name)
{
    if (!isActive(name))
        throw std::logic_error(
            u"Module \"%1\" is not active on this platform"_s.arg(name).toStdString());
}
