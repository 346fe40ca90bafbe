/*
 * Holds the fixed set of modules the program offers and checks names against it, case included. An
 * unlisted name gives false from isActive and a std::logic_error from requireActive.
 */
#include "app_module_registry.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

QSet<QString> AppModuleRegistry::activeForCurrentPlatform()
{
    return {u"auth"_s, u"planning"_s,   u"admin"_s,    u"gates"_s,
            u"cmr"_s,  u"cargo_card"_s, u"reporting"_s};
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
