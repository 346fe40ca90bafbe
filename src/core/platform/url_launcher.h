#pragma once

#include <QUrl>

// Hands an address to the application the platform has for it: a navigation app for its own
// link scheme, the browser for a web address, a messenger for its link. The desktop has one
// implementation over the platform's services; tests record what would have opened.
class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;

    // False when no application could open the address.
    virtual bool openUrl(const QUrl &url) = 0;
};
