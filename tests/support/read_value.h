#pragma once

#include "core/platform/read_result.h"

#include <QCoro/QCoroTask>
#include <QTest>

// The value a backend read gives (a QCoro::Task or a Guarded), for tests that read what they
// wrote: a read that fails marks the test failed where it was asked, with why, and gives an empty
// value. The caller's place comes from the compilers' builtins rather than std::source_location,
// which the standard library here offers only to GCC, not to the clang of the style check.
template<template<typename> class Task, typename T>
T readValue(Task<ReadResult<T>> reading, const char *file = __builtin_FILE(),
            int line = __builtin_LINE())
{
    const ReadResult<T> result = QCoro::waitFor(reading);
    if (!result.ok())
        QTest::qFail(qPrintable(QStringLiteral("the read failed (HTTP %1): %2")
                                    .arg(result.status())
                                    .arg(result.detail())),
                     file, line);
    return result.valueOr(T());
}
