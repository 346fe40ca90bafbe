#pragma once

#include "core/platform/url_launcher.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// A URL launcher that records every address it is asked to open. Addresses of the listed
// schemes have no application here: they are recorded and refused.
class RecordingUrlLauncher final : public UrlLauncher
{
public:
    QList<QUrl> opened;
    QStringList unavailableSchemes;

    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return !unavailableSchemes.contains(url.scheme());
    }

    // The recorded addresses as sent, fully percent-encoded.
    [[nodiscard]] QStringList openedTexts() const
    {
        QStringList texts;
        for (const QUrl &url : opened)
            texts.append(url.toString(QUrl::FullyEncoded));
        return texts;
    }
};
