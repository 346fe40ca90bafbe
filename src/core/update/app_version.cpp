/*
 * Reads version texts and tracks which version of the program is installed. The object starts from
 * the compiled name and build; the sync replaces them with what the platform channel reports, and
 * label() shows whichever pair is current. Callers that compare builds await the sync first, since
 * until then they see the compiled values.
 */
#include "app_version.h"

#include "core/platform/installed_version_channel.h"
#include "update_logging.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

const QString AppVersion::compiledName = QStringLiteral(TRABBET_VERSION_NAME);
const int AppVersion::compiledBuild = TRABBET_BUILD_NUMBER;

namespace {

// Yields 0 for a value that is no number, which the sync's test for a positive build then turns
// away; the text " 217 " gives 217.
int buildOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return value.toInt();
    bool isNumber = false;
    const int build = value.toString().trimmed().toInt(&isNumber);
    return isNumber ? build : 0;
}

} // namespace

std::optional<ParsedVersion> AppVersion::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const qsizetype plus = trimmed.indexOf(u'+');
    // The name "1.0.211" is no whole number, so without a "+" it gets build 0, while "217" gets
    // build 217.
    if (plus < 0)
        return ParsedVersion{trimmed, trimmed.toInt()};
    return ParsedVersion{trimmed.left(plus).trimmed(), trimmed.mid(plus + 1).trimmed().toInt()};
}

AppVersion::AppVersion(InstalledVersionChannel &channel, QObject *parent)
    : QObject(parent)
    , m_channel(channel)
{
}

QString AppVersion::label() const
{
    return m_versionName + u'+' + QString::number(m_buildNumber);
}

Guarded<> AppVersion::ensurePlatformSynced()
{
    if (m_synced)
        co_return;
    const InstalledVersionChannel::Reply reply = co_await m_channel.getInstalledVersion();
    if (reply.failed) {
        qCInfo(lcUpdate).noquote() << u"[AppVersion] platform sync skipped: "_s + reply.error;
        m_synced = true;
        co_return;
    }
    if (reply.value.typeId() != QMetaType::QVariantMap)
        co_return;
    const QVariantMap version = reply.value.toMap();
    const QString name = version.value(u"versionName"_s).toString().trimmed();
    const int build = buildOf(version.value(u"buildNumber"_s));
    // Name and build are taken separately, so a reply with a blank name can still correct the
    // build.
    if (!name.isEmpty())
        m_versionName = name;
    if (build > 0)
        m_buildNumber = build;
    m_synced = true;
    qCInfo(lcUpdate).noquote() << u"[AppVersion] platform %1 (compile %2+%3)"_s.arg(
        label(), compiledName, QString::number(compiledBuild));
}
