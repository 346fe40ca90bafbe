/*
 * Turns the update server's response into a manifest, builds the addresses below that server and
 * decides which servers may be asked. Fields that are missing or malformed become empty texts or a
 * default instead of failing the whole manifest, so the caller has to test the version and the
 * digest before using them.
 */
#include "update_manifest.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString trimmedText(const QJsonObject &object, QStringView key)
{
    // A value of another type, such as the number 217, reads as empty, just like a missing key.
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString().trimmed() : QString();
}

QString sha256Digest(const QString &text)
{
    static const QRegularExpression hex(u"^[0-9a-f]{64}$"_s);
    const QString digest = text.toLower();
    return hex.match(digest).hasMatch() ? digest : QString();
}

QUrl withPath(const QUrl &server, QStringView path)
{
    QUrl url = server;
    QString base = server.path();
    // Trailing slashes go because path brings its own: a server path "/app/" becomes
    // "/app/downloads/windows-version.json".
    while (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

} // namespace

std::optional<UpdateManifest> UpdateManifest::fromBody(const QByteArray &body,
                                                       const QUrl &updateServer)
{
    QString text = QString::fromUtf8(body);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString installer = trimmedText(object, u"setup_download_url");
    return UpdateManifest{
        .requiredVersion = trimmedText(object, u"min_version"),
        .installerUrl
        = installer.isEmpty() ? withPath(updateServer, defaultInstallerPath).toString() : installer,
        .installerSha256 = sha256Digest(trimmedText(object, u"setup_sha256")),
    };
}

QUrl UpdateManifest::manifestUrl(const QUrl &updateServer)
{
    return withPath(updateServer, manifestPath);
}

bool UpdateManifest::isTrustedSource(const QUrl &updateServer)
{
    if (!updateServer.isValid() || updateServer.host().isEmpty())
        return false;
    if (updateServer.scheme() == u"https")
        return true;
    if (updateServer.scheme() != u"http")
        return false;
    const QString host = updateServer.host();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}
