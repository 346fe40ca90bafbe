#pragma once

#include "windows_update_offer.h"

#include "core/platform/guarded.h"

#include <QObject>

#include <optional>

// What the self-update shows the user, implemented by the window with its dialogs. A prompt
// object lives as long as its window: the update flow holds it through a QPointer and shows
// nothing more once it is gone; a question it was asking ends the flow that waited for it.
class UpdatePrompts : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The install dialog, which only its buttons close; true when the user chose to install.
    virtual Guarded<bool> askToInstall(WindowsUpdateOffer offer) = 0;
    // Opens the progress dialog, which the user cannot close, or moves it on: a fraction from
    // 0 to 1, or none while the installer's size is unknown.
    virtual void showInstallProgress(std::optional<double> fraction) = 0;
    virtual void closeInstallProgress() = 0;
    // The failure dialog with the reason; completes when it is closed.
    virtual Guarded<> showInstallFailure(QString error) = 0;
};
