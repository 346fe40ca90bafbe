#pragma once

#include "clock.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>

namespace TimeLimit {

// Which of a task and its time limit came first; settled once.
class Race : public QObject
{
    Q_OBJECT

public:
    [[nodiscard]] bool isSettled() const { return m_settled; }
    void settle()
    {
        if (m_settled)
            return;
        m_settled = true;
        Q_EMIT settled();
    }

Q_SIGNALS:
    void settled();

private:
    bool m_settled = false;
};

namespace Detail {

// A task that gives a value (QCoro::Task<T>, Guarded<T>), or one that gives none.
template<typename Task>
concept ValueTask = !std::is_void_v<typename Task::value_type>;
template<typename Task>
concept VoidTask = std::is_void_v<typename Task::value_type>;

template<ValueTask Task>
QCoro::Task<> watch(Task task, std::shared_ptr<Race> race,
                    std::shared_ptr<std::optional<typename Task::value_type>> result)
{
    typename Task::value_type value = co_await task;
    if (!race->isSettled())
        *result = std::move(value);
    race->settle();
}

template<VoidTask Task>
QCoro::Task<> watch(Task task, std::shared_ptr<Race> race,
                    std::shared_ptr<std::optional<bool>> result)
{
    co_await task;
    if (!race->isSettled())
        *result = true;
    race->settle();
}

// Waits until the race is settled, by the watched task or by the limit on the clock.
inline QCoro::Task<> settle(Clock &clock, std::shared_ptr<Race> race,
                            std::chrono::milliseconds limit)
{
    if (race->isSettled())
        co_return;
    const std::unique_ptr<ClockTimer> timer = clock.createTimer();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &ClockTimer::timeout, race.get(), &Race::settle);
    timer->start(limit);
    Race *const settling = race.get();
    co_await qCoro(settling, &Race::settled);
}

} // namespace Detail

// Waits for a task at most `limit` on the clock; nullopt when the limit passed first. The limit
// only ends the waiting: the task runs on, and a result that comes later is dropped.
template<Detail::ValueTask Task>
QCoro::Task<std::optional<typename Task::value_type>> awaitWithin(Clock &clock, Task task,
                                                                  std::chrono::milliseconds limit)
{
    using T = typename Task::value_type;
    const auto race = std::make_shared<Race>();
    const auto result = std::make_shared<std::optional<T>>();
    // Runs on by itself when the limit passes first: a task left unawaited is not cancelled.
    const QCoro::Task<> watcher = Detail::watch(std::move(task), race, result);
    co_await Detail::settle(clock, race, limit);
    co_return *result;
}

// The same for a task without a result: true when it completed within the limit.
template<Detail::VoidTask Task>
QCoro::Task<bool> awaitWithin(Clock &clock, Task task, std::chrono::milliseconds limit)
{
    const auto race = std::make_shared<Race>();
    const auto result = std::make_shared<std::optional<bool>>();
    const QCoro::Task<> watcher = Detail::watch(std::move(task), race, result);
    co_await Detail::settle(clock, race, limit);
    co_return result->value_or(false);
}

} // namespace TimeLimit
