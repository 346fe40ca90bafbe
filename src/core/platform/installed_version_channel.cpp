/*
 * Answers from the two values given at construction, awaiting nothing: the name as text, the build
 * number as an integer, never marked failed.
 */
#include "installed_version_channel.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

CompiledVersionChannel::CompiledVersionChannel(QString versionName, int buildNumber)
    : m_versionName(std::move(versionName))
    , m_buildNumber(buildNumber)
{
}

Guarded<InstalledVersionChannel::Reply> CompiledVersionChannel::getInstalledVersion()
{
    const QVariantMap version{{u"versionName"_s, m_versionName}, {u"buildNumber"_s, m_buildNumber}};
    co_return Reply{.value = version};
}
