#pragma once

#include "core/platform/guarded.h"

#include <QCoro/QCoroTask>

// A guarded task awaited by a plain one, whose isReady() tells a test whether it has ended.
template<typename T> QCoro::Task<T> plainTask(Guarded<T> task)
{
    T value = co_await task;
    co_return value;
}

inline QCoro::Task<> plainTask(Guarded<> task)
{
    co_await task;
}
