#pragma once

#include "core/platform/url_launcher.h"

// Opens addresses through the desktop's registered applications (the browser for web
// addresses, an installed navigation app for its own scheme).
class DesktopUrlLauncher final : public UrlLauncher
{
public:
    bool openUrl(const QUrl &url) override;
};
