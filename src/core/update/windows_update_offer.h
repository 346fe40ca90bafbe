#pragma once

#include <QString>

// A pending update of the Windows installation, as the red banner and the install dialog show
// it.
struct WindowsUpdateOffer
{
    // The installed version's label at the time of the check ("1.0.211+217").
    QString installedLabel;
    // The manifest's "min_version" as given.
    QString requiredVersion;
    QString installerUrl;
    // The SHA-256 digest the installer must have, in lower-case hexadecimal.
    QString installerSha256;

    friend bool operator==(const WindowsUpdateOffer &, const WindowsUpdateOffer &) = default;
};
