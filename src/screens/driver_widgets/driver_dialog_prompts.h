#pragma once

#include "core/driver/driver_prompts.h"

class QWidget;

// The driver screen's dialogs over its window: the question whether a jam is still there, which
// tapping outside dismisses, the notice of a company switch, which only its button closes, and
// the place of a manual entry or exit with the question of one far from the entry point.
class DriverDialogPrompts final : public DriverPrompts
{
    Q_OBJECT
public:
    // Lives as long as the screen given, over which it shows its dialogs; the place picker
    // offers and resolves names over the places given.
    DriverDialogPrompts(QWidget *screen, ManualGateDialogModel::Services places);

    QCoro::Task<std::optional<bool>> askTrafficJamStillThere(TrafficJamQuestion question) override;
    QCoro::Task<> showLogisticsSwitched(LogisticsSwitchNotice notice) override;
    QCoro::Task<std::optional<LocationPickResult>>
    askManualGatePlace(ManualGateDialogModel::Arguments arguments) override;
    QCoro::Task<std::optional<FarFromEntryPinChoice>>
    askFarFromEntryPin(FarFromEntryPinQuestion question) override;

    // The result codes of the jam question's buttons.
    static constexpr int jamGone = 2;
    static constexpr int jamStillThere = 3;

private:
    QWidget *m_screen;
    ManualGateDialogModel::Services m_places;
};
