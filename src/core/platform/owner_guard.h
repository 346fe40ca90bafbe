#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <type_traits>
#include <utility>

// What the two owner-carrying coroutine types (LaunchedTask, Guarded<T>) share: how a promise
// finds its owner, and the check of that owner after every co_await of the body.
namespace OwnerGuard {

// Thrown into a body whose owner is gone, at the resumption that finds it gone. It unwinds the
// body's frame and every frame that awaits it, up to the launched root, which ends quietly. It
// never leaves the coroutines: a root catches it.
struct OwnerGone
{
};

// The owner of a coroutine from the arguments its promise constructor is given: the object of a
// member coroutine (`Owner &`), or the first argument of a free one (`Owner *`). Any other owner
// is refused, so a member coroutine of a class that is not a QObject does not compile.
// (Unconstrained templates: GCC 12 checks a constraint of the promise constructor while the class
// whose member coroutine it is still counts as incomplete; the assertion is checked in the body.)
template<typename Owner> QObject *ownerOf(Owner *owner)
{
    static_assert(std::is_base_of_v<QObject, std::remove_const_t<Owner>>,
                  "the owner of a coroutine must be a QObject: make the class a QObject, or make "
                  "the coroutine static and pass what it uses by value");
    return const_cast<std::remove_const_t<Owner> *>(owner);
}
template<typename Owner> QObject *ownerOf(Owner &owner)
{
    return ownerOf(&owner);
}

// The awaiter of an awaitable: what its operator co_await gives, QCoro's awaiter for the Qt types
// it knows (a QNetworkReply *, say), else the awaitable itself (by reference when it is a named
// value of the body, else moved in).
template<typename Awaitable> decltype(auto) awaiterOf(Awaitable &&awaitable)
{
    using Plain = std::remove_cvref_t<Awaitable>;
    if constexpr (requires { std::forward<Awaitable>(awaitable).operator co_await(); })
        return std::forward<Awaitable>(awaitable).operator co_await();
    else if constexpr (requires { operator co_await(std::forward<Awaitable>(awaitable)); })
        return operator co_await(std::forward<Awaitable>(awaitable));
    else if constexpr (requires { typename QCoro::detail::awaiter_type<Plain>::type; })
        return typename QCoro::detail::awaiter_type<Plain>::type{awaitable};
    else if constexpr (std::is_lvalue_reference_v<Awaitable>)
        return awaitable;
    else
        return Plain(std::forward<Awaitable>(awaitable));
}

// An awaiter that looks at the owner before handing the awaited value to the body.
template<typename Awaiter> struct OwnerChecked
{
    Awaiter inner;
    const QPointer<QObject> &owner;

    bool await_ready() { return inner.await_ready(); }
    template<typename Promise> auto await_suspend(std::coroutine_handle<Promise> handle)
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

template<typename Awaitable>
auto ownerChecked(Awaitable &&awaitable, const QPointer<QObject> &owner)
{
    using Awaiter = decltype(awaiterOf(std::forward<Awaitable>(awaitable)));
    return OwnerChecked<Awaiter>{awaiterOf(std::forward<Awaitable>(awaitable)), owner};
}

// An exception that reached a root. Operations report failures as values, so anything but
// OwnerGone is a defect: it is logged and the coroutine ends; the program goes on.
void endedByException(std::exception_ptr error) noexcept;

} // namespace OwnerGuard
