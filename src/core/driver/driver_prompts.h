#pragma once

#include "arrival_departure_options.h"
#include "core/models/places/location_pick_result.h"
#include "core/place_services/manual_gate_dialog_model.h"
#include "core/place_services/place_gate_point_asker.h"
#include "core/platform/guarded.h"
#include "far_from_entry_pin_view.h"
#include "pin_correction_questions.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The question whether a traffic jam whose mark has run out is still there.
struct TrafficJamQuestion
{
    QString alertId{};
    QString locationName{};

    [[nodiscard]] static QString title();
    [[nodiscard]] QString text() const;
    // The button that clears the mark for everybody, and the one that keeps it 30 min more.
    [[nodiscard]] static QString goneButton();
    [[nodiscard]] static QString stillThereButton();

    friend bool operator==(const TrafficJamQuestion &, const TrafficJamQuestion &) = default;
};

// The notice that the owner moved the driver, mid-shift, from one company to another.
struct LogisticsSwitchNotice
{
    QString fromCompanyId{};
    QString toCompanyId{};

    [[nodiscard]] static QString title();
    [[nodiscard]] QString text() const;
    [[nodiscard]] static QString closeButton();

    friend bool operator==(const LogisticsSwitchNotice &, const LogisticsSwitchNotice &) = default;
};

// The question of a manual entry far from the place's stored entry point.
struct FarFromEntryPinQuestion
{
    QString locationName{};
    // The entry is probably inside the yard rather than at its gate: a correction, or more than
    // 150 m from the entry point.
    bool probablyInside = false;
    double metres = 0;

    friend bool operator==(const FarFromEntryPinQuestion &, const FarFromEntryPinQuestion &)
        = default;
};

// The dialogs the driver screen's controller puts to the driver, shown by the screen, the
// question about a gate point after a crossing among them. The controller holds it through a
// QPointer: once the screen is gone, nothing more is asked.
class DriverPrompts : public PlaceGatePointAsker
{
    Q_OBJECT
public:
    using PlaceGatePointAsker::PlaceGatePointAsker;

    // True: the jam is still there; false: it is gone; none: the driver dismissed the question.
    virtual Guarded<std::optional<bool>> askTrafficJamStillThere(TrafficJamQuestion question) = 0;
    // Completes when the driver has closed the notice; it cannot be dismissed otherwise.
    virtual Guarded<> showLogisticsSwitched(LogisticsSwitchNotice notice) = 0;
    // The place of a manual entry or exit, named by the driver; none when cancelled.
    virtual Guarded<std::optional<LocationPickResult>>
    askManualGatePlace(ManualGateDialogModel::Arguments arguments) = 0;
    // What a manual entry far from the stored entry point means; none when dismissed.
    virtual Guarded<std::optional<FarFromEntryPinChoice>>
    askFarFromEntryPin(FarFromEntryPinQuestion question) = 0;
    // The extras of arriving and of leaving that a long press on the hub's big button offers;
    // none when the sheet is closed without one.
    virtual Guarded<std::optional<ArrivalMenuAction>> askArrivalExtra() = 0;
    virtual Guarded<std::optional<DepartureMenuAction>> askDepartureExtra() = 0;
    // The pin corrections' choosers (PinCorrectionQuestions): the value chosen, none when the
    // driver backed out. "Nothing here" and the false exit's pin are questions, the status
    // correction a sheet.
    virtual Guarded<std::optional<bool>> askNothingHere(DriverChoices<bool> question) = 0;
    virtual Guarded<std::optional<PinCorrectionQuestions::FalseExitCleanup>>
    askFalseExitCleanup(DriverChoices<PinCorrectionQuestions::FalseExitCleanup> question) = 0;
    virtual Guarded<std::optional<PinCorrectionQuestions::StatusCorrection>>
    askStatusCorrection(DriverChoices<PinCorrectionQuestions::StatusCorrection> menu) = 0;
    // Whether the name just used and the first proposal are one place: true once they were
    // merged, false for different places, none without an answer.
    virtual Guarded<std::optional<bool>> askLocationAliasMerge(QString name, QStringList proposals)
        = 0;
    // The backend refused the driver's change of a pin: it is another company's.
    virtual void tellPinChangeRefused(QString placeName) = 0;
    // A crossing the driver recorded reached neither the backend nor the offline queue.
    virtual void tellCrossingNotLogged(QString eventType, QString placeName) = 0;
    // A manual entry or exit was not recorded: no position came.
    virtual void tellCrossingWithoutPosition(bool entry) = 0;
};
