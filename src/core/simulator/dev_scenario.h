#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What part of the rules a scenario exercises. (`automatic` stands for the automatic entry, as
// `auto` is a keyword.)
enum class DevScenarioCategory {
    automatic,
    route,
    correction,
    names,
};

// The outcome of one scenario: whether the rule gave the expected answer, one line that says
// so, and the inputs and answers behind it.
struct DevScenarioResult
{
    QString id{}; // the scenario's id
    bool passed = false;
    QString summary{};
    QStringList details{};

    friend bool operator==(const DevScenarioResult &, const DevScenarioResult &) = default;
};

// One built-in scenario: its texts for the developer, and the run that builds its own inputs,
// calls the real rule once and compares the answer with the expected one.
struct DevScenario
{
    QString id{};
    QString title{};
    QString description{};
    DevScenarioCategory category = DevScenarioCategory::automatic;
    QStringList keywords{};
    std::function<DevScenarioResult()> runner{};
};
