/*
 * Plays the driver's dialogs from public lists that a test fills and reads. An ask method first
 * records its question, or counts it when there is nothing to record, then takes the front of its
 * own answer list; the tell methods just note what they were told. Some dialogs can be kept open
 * with a hold flag, and they all wait on the one released() signal, so a single emit resumes every
 * dialog held at that moment.
 */
#pragma once

#include "core/driver/driver_prompts.h"

#include <QCoro/QCoroSignal>
#include <QList>

#include <optional>

// The driver screen's dialogs as a test scripts them: each question is kept, and answered with
// the next answer given (nothing when none is left).
class ScriptedDriverPrompts final : public DriverPrompts
{
    Q_OBJECT
public:
    // An entry of nullopt scripts a single unanswered question between others: true, nullopt,
    // false gives yes, nothing, no, and nothing from then on.
    Guarded<std::optional<bool>> askTrafficJamStillThere(TrafficJamQuestion question) override
    {
        questions.append(question);
        co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
    Guarded<> showLogisticsSwitched(LogisticsSwitchNotice notice) override
    {
        notices.append(notice);
        // The flag is read once, when the notice is shown: clearing it later does not resume a
        // waiting notice, and a released() emitted before the wait began does not count.
        if (holdNotices)
            co_await qCoro(this, &ScriptedDriverPrompts::released);
    }
    Guarded<std::optional<LocationPickResult>>
    askManualGatePlace(ManualGateDialogModel::Arguments arguments) override
    {
        placeQuestions.append(arguments);
        if (holdPlaceQuestions)
            co_await qCoro(this, &ScriptedDriverPrompts::released);
        // Taken after the hold, so a test can add the answer while the question is still open and
        // then emit released().
        co_return places.isEmpty() ? std::nullopt : places.takeFirst();
    }
    Guarded<std::optional<FarFromEntryPinChoice>>
    askFarFromEntryPin(FarFromEntryPinQuestion question) override
    {
        farFromEntryQuestions.append(question);
        co_return farFromEntryAnswers.isEmpty() ? std::nullopt : farFromEntryAnswers.takeFirst();
    }

    Guarded<std::optional<ArrivalMenuAction>> askArrivalExtra() override
    {
        // Counted even when no answer is scripted, so a test can tell a menu that was shown from
        // one that never was.
        ++arrivalExtrasShown;
        co_return arrivalExtras.isEmpty() ? std::nullopt : arrivalExtras.takeFirst();
    }
    Guarded<std::optional<DepartureMenuAction>> askDepartureExtra() override
    {
        ++departureExtrasShown;
        co_return departureExtras.isEmpty() ? std::nullopt : departureExtras.takeFirst();
    }

    Guarded<std::optional<PlaceGatePointResult>> askGatePoint(GatePointQuestion question) override
    {
        gatePointQuestions.append(question);
        // Shares released() with the other held dialogs, so it cannot be resumed alone while one
        // of them is waiting too.
        if (holdGatePointQuestions)
            co_await qCoro(this, &ScriptedDriverPrompts::released);
        co_return gatePointAnswers.isEmpty() ? std::nullopt : gatePointAnswers.takeFirst();
    }

    Guarded<std::optional<bool>> askNothingHere(DriverChoices<bool> question) override
    {
        nothingHereQuestions.append(question);
        co_return nothingHereAnswers.isEmpty() ? std::nullopt : nothingHereAnswers.takeFirst();
    }
    Guarded<std::optional<PinCorrectionQuestions::FalseExitCleanup>>
    askFalseExitCleanup(DriverChoices<PinCorrectionQuestions::FalseExitCleanup> question) override
    {
        falseExitQuestions.append(question);
        co_return falseExitAnswers.isEmpty() ? std::nullopt : falseExitAnswers.takeFirst();
    }
    Guarded<std::optional<PinCorrectionQuestions::StatusCorrection>>
    askStatusCorrection(DriverChoices<PinCorrectionQuestions::StatusCorrection> menu) override
    {
        // The scripted answer is not checked against the choices offered; a test that cares must
        // look at the recorded menu.
        statusMenus.append(menu);
        co_return statusAnswers.isEmpty() ? std::nullopt : statusAnswers.takeFirst();
    }
    Guarded<std::optional<bool>> askLocationAliasMerge(QString name, QStringList proposals) override
    {
        // Recorded before the hold, so the name and proposals can be read while the question is
        // open.
        aliasQuestions.append({name, proposals});
        if (holdAliasQuestions)
            co_await qCoro(this, &ScriptedDriverPrompts::released);
        co_return aliasAnswers.isEmpty() ? std::nullopt : aliasAnswers.takeFirst();
    }
    void tellPinChangeRefused(QString placeName) override { refusedPinChanges.append(placeName); }
    void tellCrossingNotLogged(QString eventType, QString placeName) override
    {
        // The two parts are joined by one space, and an empty place name leaves that space at the
        // end.
        unloggedCrossings.append(eventType + u' ' + placeName);
    }
    void tellCrossingWithoutPosition(bool entry) override { positionlessCrossings.append(entry); }

    // Serves the traffic jam question only; nothingHereAnswers and aliasAnswers have the same
    // type, so an answer put in the wrong list still compiles but goes unused by the question
    // meant.
    QList<std::optional<bool>> answers;
    QList<TrafficJamQuestion> questions;
    QList<LogisticsSwitchNotice> notices;
    // Must be set before the notice is shown to have an effect on it.
    bool holdNotices = false;
    QList<std::optional<LocationPickResult>> places;
    QList<std::optional<ArrivalMenuAction>> arrivalExtras;
    int arrivalExtrasShown = 0;
    QList<std::optional<DepartureMenuAction>> departureExtras;
    int departureExtrasShown = 0;
    QList<ManualGateDialogModel::Arguments> placeQuestions;
    bool holdPlaceQuestions = false;
    QList<std::optional<FarFromEntryPinChoice>> farFromEntryAnswers;
    QList<FarFromEntryPinQuestion> farFromEntryQuestions;
    QList<std::optional<PlaceGatePointResult>> gatePointAnswers;
    QList<GatePointQuestion> gatePointQuestions;
    bool holdGatePointQuestions = false;
    QList<std::optional<bool>> nothingHereAnswers;
    QList<DriverChoices<bool>> nothingHereQuestions;
    QList<std::optional<PinCorrectionQuestions::FalseExitCleanup>> falseExitAnswers;
    QList<DriverChoices<PinCorrectionQuestions::FalseExitCleanup>> falseExitQuestions;
    QList<std::optional<PinCorrectionQuestions::StatusCorrection>> statusAnswers;
    QList<DriverChoices<PinCorrectionQuestions::StatusCorrection>> statusMenus;
    // The name asked about and the names proposed for it.
    QList<std::pair<QString, QStringList>> aliasQuestions;
    QList<std::optional<bool>> aliasAnswers;
    bool holdAliasQuestions = false;
    QStringList refusedPinChanges;
    QStringList unloggedCrossings;
    // Each manual crossing told not recorded for want of a position: true for an entry.
    QList<bool> positionlessCrossings;

Q_SIGNALS:
    // Emitted by the test; a held dialog does not finish without it.
    void released();
};
