#pragma once

#include "core/driver/driver_prompts.h"

class QWidget;

// The driver screen's dialogs over its window: the question whether a jam is still there, which
// tapping outside dismisses, and the notice of a company switch, which only its button closes.
class DriverDialogPrompts final : public DriverPrompts
{
    Q_OBJECT
public:
    // Lives as long as the screen given, over which it shows its dialogs.
    explicit DriverDialogPrompts(QWidget *screen);

    QCoro::Task<std::optional<bool>> askTrafficJamStillThere(TrafficJamQuestion question) override;
    QCoro::Task<> showLogisticsSwitched(LogisticsSwitchNotice notice) override;

    // The result codes of the jam question's buttons.
    static constexpr int jamGone = 2;
    static constexpr int jamStillThere = 3;

private:
    QWidget *m_screen;
};
