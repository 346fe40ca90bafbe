/*
 * Answers the rig's dialogs and questions without a person: the test fills the public members with
 * answers beforehand and reads there afterwards what was asked. The two classes spend their
 * answers differently. ScriptedRigDialogPrompts uses up one queue for each kind of dialog, while
 * ScriptedRigPrompts repeats a set answer until the test changes it. The overrides are coroutines
 * that record the ask first and then answer, with no wait of their own in between.
 */
#pragma once

#include "core/driver/rig_dialog_prompts.h"
#include "core/driver/rig_prompts.h"

#include <QList>

#include <deque>

// The rig dialogs answered from a script: each ask takes the next answer of its kind (none,
// the driver cancelling, once the script is used up) and is recorded.
class ScriptedRigDialogPrompts final : public RigDialogPrompts
{
public:
    using RigDialogPrompts::RigDialogPrompts;

    // An entry may itself be empty, which scripts a cancel in the middle: with {nullopt, result}
    // the first ask is cancelled and the second gets the result.
    std::deque<std::optional<TakeTruckResult>> trucks;
    std::deque<std::optional<CoupleChassisResult>> chassis;
    std::deque<std::optional<ContainerPickupResult>> containers;
    // Truck and chassis asks share this list in the order they came, so a truck ask followed by a
    // chassis ask gives entries 0 and 1.
    QList<VehicleDialogArguments> vehicleAsks;
    QList<ContainerPickupArguments> containerAsks;

    Guarded<std::optional<TakeTruckResult>> askTakeTruck(VehicleDialogArguments arguments) override
    {
        vehicleAsks.append(arguments);
        co_return next(trucks);
    }
    Guarded<std::optional<CoupleChassisResult>>
    askCoupleChassis(VehicleDialogArguments arguments) override
    {
        vehicleAsks.append(arguments);
        co_return next(chassis);
    }
    Guarded<std::optional<ContainerPickupResult>>
    askContainerPickup(ContainerPickupArguments arguments) override
    {
        containerAsks.append(arguments);
        co_return next(containers);
    }

private:
    template<typename T> static std::optional<T> next(std::deque<std::optional<T>> &script)
    {
        // front() and pop_front() on an empty deque are undefined, so a used up script has to be
        // caught first.
        if (script.empty())
            return std::nullopt;
        // Copied out before pop_front() destroys the element.
        std::optional<T> answer = script.front();
        script.pop_front();
        return answer;
    }
};

// The rig's questions answered as set, each one recorded as it was put.
class ScriptedRigPrompts final : public RigPrompts
{
public:
    using RigPrompts::RigPrompts;

    // With nothing set by the test, the two plain bool questions are answered yes and the optional
    // ones get no answer.
    bool swapAnswer = true;
    std::optional<UncoupleChoice> uncoupleAnswer{};
    // Three cases: true, false, and empty for no answer at all.
    std::optional<bool> takeRememberedAnswer{};
    std::optional<ContainerConflictChoice> conflictAnswer{};
    bool chassisHereAnswer = true;
    std::optional<CmrNextCarrier> nextCarrierAnswer{};

    QList<SwapConfirmation> swaps;
    QList<UncoupleQuestion> uncouples;
    QList<RememberedContainerQuestion> rememberedQuestions;
    QList<ContainerConflictQuestion> conflicts;
    QList<ChassisElsewhereQuestion> elsewhereQuestions;
    QStringList handoffContainers;
    int dropNotices = 0;

    Guarded<bool> confirmSwap(SwapConfirmation confirmation) override
    {
        swaps.append(confirmation);
        // Read when the ask runs and not used up, so the test may change it between two asks.
        const bool answer = swapAnswer;
        co_return answer;
    }
    Guarded<std::optional<UncoupleChoice>> askUncouple(UncoupleQuestion question) override
    {
        uncouples.append(question);
        const std::optional<UncoupleChoice> answer = uncoupleAnswer;
        co_return answer;
    }
    Guarded<std::optional<bool>>
    askTakeRememberedContainer(RememberedContainerQuestion question) override
    {
        rememberedQuestions.append(question);
        const std::optional<bool> answer = takeRememberedAnswer;
        co_return answer;
    }
    Guarded<std::optional<ContainerConflictChoice>>
    askContainerConflict(ContainerConflictQuestion question) override
    {
        conflicts.append(question);
        const std::optional<ContainerConflictChoice> answer = conflictAnswer;
        co_return answer;
    }
    Guarded<bool> confirmChassisHere(ChassisElsewhereQuestion question) override
    {
        elsewhereQuestions.append(question);
        const bool answer = chassisHereAnswer;
        co_return answer;
    }
    Guarded<std::optional<CmrNextCarrier>> askNextCarrier(QString container) override
    {
        handoffContainers.append(container);
        const std::optional<CmrNextCarrier> answer = nextCarrierAnswer;
        co_return answer;
    }
    Guarded<> showDropReportNotice() override
    {
        ++dropNotices;
        // Makes this body a coroutine like the others; without it the function would have to
        // return a Guarded<> itself.
        co_return;
    }
};
