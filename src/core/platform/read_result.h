#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// Why a backend read gave no value.
enum class ReadFailure {
    none,
    // No answer came: no connection, an aborted request, past the time limit.
    noAnswer,
    // The backend answered with an error status.
    refused,
    // The backend answered, but not with what was asked for (a body that is not JSON, not rows).
    unreadable,
    // The sender keeps no such data, or has no backend to ask.
    noBackend,
};

// A read that gave no value: why, the HTTP status of the answer (0 when none came) and, for the
// log, why in words. It converts to the failed outcome of any read, so a read passes on the
// failure of a read it stands on: `if (!rows.ok()) co_return rows.error();`.
struct ReadError
{
    ReadFailure failure = ReadFailure::noBackend;
    int status = 0;
    QString detail{};
};

template<typename T> inline constexpr bool isOptional = false;
template<typename T> inline constexpr bool isOptional<std::optional<T>> = true;

// What a backend read came back with: the value, or why there is none. A read that failed is
// never an empty value, so "nothing there" and "could not load" stay apart; a read whose answer
// may be "nothing there" has an optional value (ReadResult<std::optional<User>>).
template<typename T> class ReadResult
{
public:
    // A read that was not made: failed for want of a backend. So an outcome nobody filled in
    // never passes for an empty value.
    ReadResult()
        : m_failure(ReadFailure::noBackend)
    {
    }
    // status: the HTTP status of the answer that gave the value; 0 when none was needed.
    ReadResult(T value, int status = 0)
        : m_value(std::move(value))
        , m_status(status)
    {
    }
    // A read that found nothing there.
    ReadResult(std::nullopt_t) requires isOptional<T> : m_value(T()) { }
    ReadResult(ReadError error)
        : m_failure(error.failure)
        , m_status(error.status)
        , m_detail(std::move(error.detail))
    {
        Q_ASSERT(m_failure != ReadFailure::none);
    }

    [[nodiscard]] bool ok() const { return m_value.has_value(); }
    [[nodiscard]] ReadFailure failure() const { return m_failure; }
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] const QString &detail() const { return m_detail; }
    [[nodiscard]] ReadError error() const { return {m_failure, m_status, m_detail}; }

    // Only when ok().
    [[nodiscard]] const T &value() const
    {
        Q_ASSERT(ok());
        return *m_value;
    }
    [[nodiscard]] const T &operator*() const { return value(); }
    [[nodiscard]] const T *operator->() const { return &value(); }
    [[nodiscard]] T valueOr(T fallback) const { return ok() ? *m_value : std::move(fallback); }

    // The outcome of the transformed value; a failure stays the same failure.
    template<typename Transform>
    [[nodiscard]] auto map(Transform &&transform) const
        -> ReadResult<std::invoke_result_t<Transform, const T &>>
    {
        if (!ok())
            return error();
        return {std::invoke(std::forward<Transform>(transform), *m_value), m_status};
    }

private:
    std::optional<T> m_value;
    ReadFailure m_failure = ReadFailure::none;
    int m_status = 0;
    QString m_detail;
};
