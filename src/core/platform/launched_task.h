#pragma once

#include "owner_guard.h"

#include <coroutine>
#include <utility>

// A coroutine that runs on after its caller returns, owned by a QObject. It is the return type
// of such a coroutine, and launch() is the only way to start one:
//
//     LaunchedTask RouteScreen::reload(QString companyId)   // owned by the screen (this)
//     {
//         auto request = m_sender.fetchPlannedStops(companyId, m_phone);
//         const ReadResult<QList<PlannedStop>> stops = co_await request;  // guarded
//         if (stops.ok())
//             m_model.setStops(*stops);
//     }
//     ...
//     launch(reload(companyId));
//
// The owner is the object of a member coroutine of a QObject class, or the first argument of a
// free one (QObject *owner). Every co_await in the body is guarded: when the owner is gone by
// the time the awaited operation completes, the coroutine does not go on; its frame is unwound
// (locals destroyed) and it ends. It is the root of a chain of awaited coroutines (Guarded<T>,
// guarded.h): when any owner along the chain is gone, the chain unwinds up to here and ends.
// A coroutine that was made but never launched is destroyed with its task, unstarted.
class LaunchedTask
{
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    LaunchedTask(LaunchedTask &&other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    {
    }
    LaunchedTask(const LaunchedTask &) = delete;
    LaunchedTask &operator=(const LaunchedTask &) = delete;
    LaunchedTask &operator=(LaunchedTask &&) = delete;
    ~LaunchedTask()
    {
        if (m_handle)
            m_handle.destroy();
    }

    struct promise_type
    {
        template<typename Owner, typename... Args>
        promise_type(Owner &owner, Args &...)
            : m_owner(OwnerGuard::ownerOf(owner))
        {
        }
        template<typename Owner, typename... Args>
        promise_type(Owner *owner, Args &...)
            : m_owner(OwnerGuard::ownerOf(owner))
        {
        }

        LaunchedTask get_return_object() { return LaunchedTask(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept { }
        void unhandled_exception() noexcept
        {
            OwnerGuard::endedByException(std::current_exception());
        }

        template<typename Awaitable> auto await_transform(Awaitable &&awaitable)
        {
            return OwnerGuard::ownerChecked(std::forward<Awaitable>(awaitable), m_owner);
        }

    private:
        QPointer<QObject> m_owner;
    };

private:
    friend void launch(LaunchedTask task);

    explicit LaunchedTask(Handle handle)
        : m_handle(handle)
    {
    }

    Handle m_handle;
};

// Starts a coroutine owned by a QObject; it runs until its first suspension before this returns.
void launch(LaunchedTask task);
