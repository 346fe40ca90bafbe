#pragma once

#include "test_metatypes.h"

#include <QtTest/qtest.h>

// The tests of an area are built into one program, which runs the test its first argument names
// (the name of the test's source, "tst_trip_rules"), with Qt Test's options after it:
//     tests_core_trips tst_trip_rules -v2
// Every test source of a program sees this header first (through the precompiled headers, or
// included on the command line), so that its QTEST_MAIN or QTEST_GUILESS_MAIN registers the test
// class with the application Qt's macro would make, where a program of its own had a main. A
// source with set-up of its own before the application registers its function with
// TRABBET_TEST_ENTRY.
namespace TestProgram {

// Runs one test: the arguments are those of main, the test's name taken out.
using Entry = int (*)(int argc, char **argv);

// Registers a test under its source's name; returns true, for a constant at namespace scope.
bool add(const char *sourcePath, Entry entry);

// main: runs the test the first argument names, or lists the program's tests and fails.
int run(int argc, char **argv);

} // namespace TestProgram

#define TRABBET_TEST_CONCAT_(a, b) a##b
#define TRABBET_TEST_CONCAT(a, b) TRABBET_TEST_CONCAT_(a, b)

// Registers entry as the test of this source.
#define TRABBET_TEST_ENTRY(entry)                                                                  \
    namespace {                                                                                    \
    [[maybe_unused]] const bool TRABBET_TEST_CONCAT(testProgramEntry, __COUNTER__)                 \
        = TestProgram::add(__FILE__, entry);                                                       \
    }

// Qt's QTEST_MAIN and QTEST_GUILESS_MAIN wrap their set-up in QTEST_MAIN_WRAPPER, a main; here it
// is a function registered under the source's name, with the same application and steps.
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                        \
    namespace {                                                                                    \
    int TRABBET_TEST_CONCAT(run, TestObject)(int argc, char **argv)                                \
    {                                                                                              \
        QTest::Internal::callInitMain<TestObject>();                                               \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    }                                                                                              \
    TRABBET_TEST_ENTRY(TRABBET_TEST_CONCAT(run, TestObject))
