#pragma once

#include "core/driver/driver_prompts.h"

class Clock;
class PreferenceStore;
class QWidget;

// The driver screen's dialogs over its window: the question whether a jam is still there, which
// tapping outside dismisses, the notice of a company switch, which only its button closes, the
// place of a manual entry or exit with the question of one far from the entry point, and the
// question what a gate point is.
class DriverDialogPrompts final : public DriverPrompts
{
    Q_OBJECT
public:
    struct Services
    {
        // What the place picker offers and how it resolves a name.
        ManualGateDialogModel::Services places;
        // Where the gate point question keeps the driver's own point kinds, and its clock.
        PreferenceStore &preferences;
        Clock &clock;
    };

    // Lives as long as the screen given, over which it shows its dialogs.
    DriverDialogPrompts(QWidget *screen, Services services);

    QCoro::Task<std::optional<bool>> askTrafficJamStillThere(TrafficJamQuestion question) override;
    QCoro::Task<> showLogisticsSwitched(LogisticsSwitchNotice notice) override;
    QCoro::Task<std::optional<LocationPickResult>>
    askManualGatePlace(ManualGateDialogModel::Arguments arguments) override;
    QCoro::Task<std::optional<FarFromEntryPinChoice>>
    askFarFromEntryPin(FarFromEntryPinQuestion question) override;
    QCoro::Task<std::optional<PlaceGatePointResult>>
    askGatePoint(GatePointQuestion question) override;

    // The result codes of the jam question's buttons.
    static constexpr int jamGone = 2;
    static constexpr int jamStillThere = 3;

private:
    QWidget *m_screen;
    Services m_services;
};
