#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The update server's manifest of the Windows installation ("/downloads/windows-version.json"):
// the version every installation must have, where its installer is and the installer's
// SHA-256 digest, without which no installer is run.
struct UpdateManifest
{
    static constexpr QStringView manifestPath = u"/downloads/windows-version.json";
    static constexpr QStringView defaultInstallerPath = u"/downloads/trabbet-setup.exe";

    // "min_version", trimmed; empty when absent.
    QString requiredVersion;
    // "setup_download_url", trimmed, else the update server's default installer.
    QString installerUrl;
    // "setup_sha256" in lower case when it is 64 hexadecimal digits; empty otherwise.
    QString installerSha256;

    // The manifest of a response body (one leading byte-order mark dropped); nullopt when the
    // body is no JSON object.
    [[nodiscard]] static std::optional<UpdateManifest> fromBody(const QByteArray &body,
                                                                const QUrl &updateServer);

    // Where the update server serves the manifest.
    [[nodiscard]] static QUrl manifestUrl(const QUrl &updateServer);

    // Whether manifests may be read from this update server: over HTTPS, or over plain HTTP
    // from a loopback address only (a local test server), so that nobody on the way can
    // hand the program an installer.
    [[nodiscard]] static bool isTrustedSource(const QUrl &updateServer);
};
