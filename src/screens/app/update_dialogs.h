#pragma once

#include "core/update/update_prompts.h"

#include <QPointer>

class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

// The self-update's dialogs over the window: the install offer, the progress of the download
// (which the user cannot close) and the failure. A dialog that goes with its window counts as
// closed with "Пізніше".
class UpdateDialogs final : public UpdatePrompts
{
    Q_OBJECT

public:
    explicit UpdateDialogs(QWidget *window);

    Guarded<bool> askToInstall(WindowsUpdateOffer offer) override;
    void showInstallProgress(std::optional<double> fraction) override;
    void closeInstallProgress() override;
    Guarded<> showInstallFailure(QString error) override;

    // What the progress dialog shows below its bar: "Завантаження…" or the percentage.
    [[nodiscard]] static QString progressLine(std::optional<double> fraction);

private:
    QWidget *m_window;
    QPointer<QDialog> m_progress;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_progressLine = nullptr;
};
