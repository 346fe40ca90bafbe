#pragma once

#include "owner_guard.h"

#include <coroutine>
#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

// An awaited coroutine that carries its owner, a QObject, in its type: the return type of a
// member coroutine that is awaited rather than launched.
//
//     Guarded<bool> RouteSheetModel::move(int row)         // owned by the model (this)
//     {
//         const bool stored = co_await m_route.reorder(...);  // guarded
//         if (stored)
//             m_rows.move(row, row - 1);                     // only while the model lives
//         co_return stored;
//     }
//
// The owner is the object of a member coroutine of a QObject class, or the first argument of a
// free one (QObject *owner); a member coroutine of any other class does not compile. Every
// co_await in the body is guarded: when the owner is gone by the time the awaited operation
// completes, the body does not go on. Its frame is unwound, and so is the frame that awaits it,
// and the one that awaits that, up to the launched root (LaunchedTask), which ends quietly. So a
// chain of nested member coroutines stops as a whole when any owner along it is gone, and none of
// them resumes into a freed object.
//
// Like QCoro::Task, a Guarded starts at once and runs to its first suspension before the call
// returns; what it gives is taken by co_await (or QCoro::waitFor in tests).
template<typename T = void> class [[nodiscard]] Guarded
{
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;
    using value_type = T;

    Guarded(Guarded &&other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    {
    }
    Guarded(const Guarded &) = delete;
    Guarded &operator=(const Guarded &) = delete;
    Guarded &operator=(Guarded &&) = delete;
    // A frame still running when its task goes is left to finish on its own (nothing awaits it
    // any more) and frees itself at its end.
    ~Guarded()
    {
        if (!m_handle)
            return;
        if (m_handle.done())
            m_handle.destroy();
        else
            m_handle.promise().m_abandoned = true;
    }

    struct Awaiter
    {
        Handle handle;

        bool await_ready() const noexcept { return handle.done(); }
        void await_suspend(std::coroutine_handle<> awaiting) noexcept
        {
            handle.promise().m_continuation = awaiting;
        }
        T await_resume() { return handle.promise().result(); }
    };
    Awaiter operator co_await() const noexcept { return Awaiter{m_handle}; }

    struct FinalSuspend
    {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept
        {
            promise_type &promise = finished.promise();
            if (promise.m_continuation)
                return promise.m_continuation;
            if (promise.m_abandoned) {
                promise.dropUnawaitedResult();
                finished.destroy();
            }
            return std::noop_coroutine();
        }
        void await_resume() const noexcept { }
    };

    struct PromiseBase
    {
        template<typename Owner, typename... Args>
        PromiseBase(Owner &owner, Args &...)
            : m_owner(OwnerGuard::ownerOf(owner))
        {
        }
        template<typename Owner, typename... Args>
        PromiseBase(Owner *owner, Args &...)
            : m_owner(OwnerGuard::ownerOf(owner))
        {
        }

        Guarded get_return_object() { return Guarded(Handle::from_promise(self())); }
        std::suspend_never initial_suspend() const noexcept { return {}; }
        FinalSuspend final_suspend() const noexcept { return {}; }
        void unhandled_exception() noexcept { m_error = std::current_exception(); }

        template<typename Awaitable> auto await_transform(Awaitable &&awaitable)
        {
            return OwnerGuard::ownerChecked(std::forward<Awaitable>(awaitable), m_owner);
        }

        // Nothing will read the result of an abandoned frame: an error in it still must not pass
        // unseen.
        void dropUnawaitedResult() noexcept
        {
            if (m_error)
                OwnerGuard::endedByException(std::exchange(m_error, {}));
        }
        void rethrowError()
        {
            if (m_error)
                std::rethrow_exception(m_error);
        }

        QPointer<QObject> m_owner;
        std::coroutine_handle<> m_continuation;
        std::exception_ptr m_error;
        bool m_abandoned = false;

    private:
        promise_type &self() { return static_cast<promise_type &>(*this); }
    };

    struct promise_type : PromiseBase
    {
        using PromiseBase::PromiseBase;

        void return_value(T &&value) { m_value.template emplace<T>(std::move(value)); }
        void return_value(const T &value) { m_value.template emplace<T>(value); }
        template<typename Value>
        requires(
            std::is_constructible_v<
                T,
                Value> && !std::is_same_v<std::remove_cvref_t<Value>, T>) void return_value(Value &&
                                                                                                value)
        {
            m_value.template emplace<T>(std::forward<Value>(value));
        }
        T result()
        {
            this->rethrowError();
            return std::move(std::get<T>(m_value));
        }

    private:
        std::variant<std::monostate, T> m_value;
    };

private:
    explicit Guarded(Handle handle)
        : m_handle(handle)
    {
    }

    Handle m_handle;
};

template<> struct Guarded<void>::promise_type : Guarded<void>::PromiseBase
{
    using PromiseBase::PromiseBase;

    void return_void() noexcept { }
    void result() { rethrowError(); }
};
