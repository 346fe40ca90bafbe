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
    QCoro::Task<std::optional<bool>> askTrafficJamStillThere(TrafficJamQuestion question) override
    {
        questions.append(question);
        co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
    QCoro::Task<> showLogisticsSwitched(LogisticsSwitchNotice notice) override
    {
        notices.append(notice);
        if (holdNotices)
            co_await qCoro(this, &ScriptedDriverPrompts::released);
    }
    QCoro::Task<std::optional<LocationPickResult>>
    askManualGatePlace(ManualGateDialogModel::Arguments arguments) override
    {
        placeQuestions.append(arguments);
        co_return places.isEmpty() ? std::nullopt : places.takeFirst();
    }
    QCoro::Task<std::optional<FarFromEntryPinChoice>>
    askFarFromEntryPin(FarFromEntryPinQuestion question) override
    {
        farFromEntryQuestions.append(question);
        co_return farFromEntryAnswers.isEmpty() ? std::nullopt : farFromEntryAnswers.takeFirst();
    }

    QCoro::Task<std::optional<PlaceGatePointResult>>
    askGatePoint(GatePointQuestion question) override
    {
        gatePointQuestions.append(question);
        co_return gatePointAnswers.isEmpty() ? std::nullopt : gatePointAnswers.takeFirst();
    }

    QList<std::optional<bool>> answers;
    QList<TrafficJamQuestion> questions;
    QList<LogisticsSwitchNotice> notices;
    bool holdNotices = false;
    QList<std::optional<LocationPickResult>> places;
    QList<ManualGateDialogModel::Arguments> placeQuestions;
    QList<std::optional<FarFromEntryPinChoice>> farFromEntryAnswers;
    QList<FarFromEntryPinQuestion> farFromEntryQuestions;
    QList<std::optional<PlaceGatePointResult>> gatePointAnswers;
    QList<GatePointQuestion> gatePointQuestions;

Q_SIGNALS:
    void released();
};
