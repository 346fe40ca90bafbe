#pragma once

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <exception>
#include <type_traits>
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
// (locals destroyed) and it ends. A coroutine that was made but never launched is destroyed
// with its task, unstarted.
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
        // A member coroutine of a QObject class: the object owns it. (Unconstrained: GCC 12
        // checks a constraint here while the class is still incomplete; the conversion to
        // QObject * refuses any other owner.)
        template<typename Owner, typename... Args>
        promise_type(Owner &owner, Args &...)
            : m_owner(&owner)
        {
        }
        // A free coroutine: its first argument owns it.
        template<typename Owner, typename... Args>
        promise_type(Owner *owner, Args &...)
            : m_owner(owner)
        {
        }

        LaunchedTask get_return_object() { return LaunchedTask(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        template<typename Awaitable>
        auto await_transform(Awaitable &&awaitable)
        {
            using Awaiter = decltype(awaiterOf(std::forward<Awaitable>(awaitable)));
            return Guarded<Awaiter>{awaiterOf(std::forward<Awaitable>(awaitable)), m_owner};
        }

    private:
        QPointer<QObject> m_owner;
    };

private:
    friend void launch(LaunchedTask task);

    // Thrown into the body when its owner is gone; caught by the promise, never outside.
    struct OwnerGone
    {
    };

    template<typename Awaiter>
    struct Guarded
    {
        Awaiter inner;
        const QPointer<QObject> &owner;

        bool await_ready() { return inner.await_ready(); }
        template<typename Promise>
        auto await_suspend(std::coroutine_handle<Promise> handle)
        {
            return inner.await_suspend(handle);
        }
        decltype(auto) await_resume()
        {
            if (!owner)
                throw OwnerGone{};
            return inner.await_resume();
        }
    };

    // The awaiter of an awaitable: what its operator co_await gives, else the awaitable itself
    // (by reference when it is a named value of the body, else moved in).
    template<typename Awaitable>
    static decltype(auto) awaiterOf(Awaitable &&awaitable)
    {
        if constexpr (requires { std::forward<Awaitable>(awaitable).operator co_await(); })
            return std::forward<Awaitable>(awaitable).operator co_await();
        else if constexpr (requires { operator co_await(std::forward<Awaitable>(awaitable)); })
            return operator co_await(std::forward<Awaitable>(awaitable));
        else if constexpr (std::is_lvalue_reference_v<Awaitable>)
            return awaitable;
        else
            return std::remove_cvref_t<Awaitable>(std::move(awaitable));
    }

    explicit LaunchedTask(Handle handle)
        : m_handle(handle)
    {
    }

    Handle m_handle;
};

// Starts a coroutine owned by a QObject; it runs until its first suspension before this returns.
void launch(LaunchedTask task);
