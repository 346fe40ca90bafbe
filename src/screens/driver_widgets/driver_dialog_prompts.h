#pragma once

#include "core/driver/driver_prompts.h"

class Clock;
class LocationAliasCloudSync;
class Notices;
class PreferenceStore;
class QWidget;

// The driver screen's dialogs over its window: the question whether a jam is still there, which
// tapping outside dismisses, the notice of a company switch, which only its button closes, the
// place of a manual entry or exit with the question of one far from the entry point, the
// question what a gate point is, the pin corrections' choosers and the question whether two
// names are one place. The questions that come by themselves (the jam, the company switch, the
// gate point, the two names) wait until the dialogs open over the screen are closed.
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
        // Merges the names the driver answers to be one place.
        LocationAliasCloudSync &aliasSync;
        // Where a refusal of the backend is told.
        Notices &notices;
    };

    // Lives as long as the screen given, over which it shows its dialogs.
    DriverDialogPrompts(QWidget *screen, Services services);

    Guarded<std::optional<bool>> askTrafficJamStillThere(TrafficJamQuestion question) override;
    Guarded<> showLogisticsSwitched(LogisticsSwitchNotice notice) override;
    Guarded<std::optional<LocationPickResult>>
    askManualGatePlace(ManualGateDialogModel::Arguments arguments) override;
    Guarded<std::optional<FarFromEntryPinChoice>>
    askFarFromEntryPin(FarFromEntryPinQuestion question) override;
    Guarded<std::optional<ArrivalMenuAction>> askArrivalExtra() override;
    Guarded<std::optional<DepartureMenuAction>> askDepartureExtra() override;
    Guarded<std::optional<PlaceGatePointResult>> askGatePoint(GatePointQuestion question) override;
    Guarded<std::optional<bool>> askNothingHere(DriverChoices<bool> question) override;
    Guarded<std::optional<PinCorrectionQuestions::FalseExitCleanup>>
    askFalseExitCleanup(DriverChoices<PinCorrectionQuestions::FalseExitCleanup> question) override;
    Guarded<std::optional<PinCorrectionQuestions::StatusCorrection>>
    askStatusCorrection(DriverChoices<PinCorrectionQuestions::StatusCorrection> menu) override;
    Guarded<std::optional<bool>> askLocationAliasMerge(QString name,
                                                       QStringList proposals) override;
    void tellPinChangeRefused(QString placeName) override;
    void tellCrossingNotLogged(QString eventType, QString placeName) override;
    void tellCrossingWithoutPosition(bool entry) override;

    // The result codes of the jam question's buttons.
    static constexpr int jamGone = 2;
    static constexpr int jamStillThere = 3;

private:
    // A question the driver did not ask for waits while a dialog is open over the screen, one
    // after another, so that a tap meant for that dialog never lands on the question.
    Guarded<> awaitOpenDialogsClosed();

    QWidget *m_screen;
    Services m_services;
};
