#pragma once

#include "core/platform/read_result.h"

#include <QCoro/QCoroTask>

#include <utility>

// The common default of every backend operation: forward to the delegate when the sender has
// one, else answer at once with the neutral result: a read that failed for want of a backend
// (ReadFailure::noBackend), a write that was not stored (false, nullopt, empty). Each area
// interface gives each of its operations this default in one line, so a sender overrides only
// what it does itself: the queued sender its queued writes, a test fake what it scripts, a
// backend that keeps only some tables those tables.
template<typename Area> class BackendArea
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
    template<typename Result> static QCoro::Task<Result> neutral()
    {
        // For a read, Result{} is a failure for want of a backend (ReadResult's default).
        if constexpr (std::is_void_v<Result>)
            co_return;
        else
            co_return Result{};
    }

    Area *m_delegate;
};
