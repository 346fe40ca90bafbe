#pragma once

#include "core/platform/read_result.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <source_location>

// The value a backend read gives (a QCoro::Task or a Guarded), for tests that read what they
// wrote: a read that fails marks the test failed where it was asked, with why, and gives an empty
// value.
template<template<typename> class Task, typename T>
T readValue(Task<ReadResult<T>> reading,
            std::source_location where = std::source_location::current())
{
    const ReadResult<T> result = QCoro::waitFor(reading);
    if (!result.ok())
        QTest::qFail(qPrintable(QStringLiteral("the read failed (HTTP %1): %2")
                                    .arg(result.status())
                                    .arg(result.detail())),
                     where.file_name(), int(where.line()));
    return result.valueOr(T());
}
