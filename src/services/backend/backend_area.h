#pragma once

#include <QCoro/QCoroTask>

#include <utility>

// The common default of every backend operation: forward to the delegate when the sender has
// one, else answer at once with the neutral result (false, nullopt, an empty list or text, a
// write that was not stored). Each area interface gives each of its operations this default in
// one line, so a sender overrides only what it does itself: the queued sender its queued
// writes, a test fake what it scripts, a backend that keeps only some tables those tables.
template<typename Area>
class BackendArea
{
protected:
    explicit BackendArea(Area *delegate)
        : m_delegate(delegate)
    {
    }
    ~BackendArea() = default;

    template<typename Result, typename... Params, typename... Args>
    QCoro::Task<Result> forwardOrNeutral(QCoro::Task<Result> (Area::*operation)(Params...),
                                         Args &&...args)
    {
        if (m_delegate)
            return (m_delegate->*operation)(std::forward<Args>(args)...);
        return neutral<Result>();
    }

private:
    template<typename Result>
    static QCoro::Task<Result> neutral()
    {
        if constexpr (std::is_void_v<Result>)
            co_return;
        else
            co_return Result{};
    }

    Area *m_delegate;
};
