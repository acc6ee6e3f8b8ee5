#pragma once

// Included ahead of every widget test source (see tests/CMakeLists.txt). The test classes of
// one folder are linked into one program; QTEST_MAIN(Class) registers the class with that
// program instead of defining main(), and the program runs the class named on its command
// line with the same set-up QTEST_MAIN gives it.

#include <QtTest/QtTest>

namespace apptest {

using ClassMain = int (*)(int argc, char** argv);

// Returns true so that a namespace-scope constant can hold the registration.
bool registerClass(const char* name, ClassMain run);
// A test that starts its own program again as a child process gives the child a first
// argument of its own ("--crash-child"); the program then hands argc and argv to `run`.
bool registerChild(const char* flag, ClassMain run);

} // namespace apptest

#undef QTEST_MAIN
#undef QTEST_GUILESS_MAIN
#define QTEST_MAIN(TestObject)                                                                     \
    [[maybe_unused]] static const bool registered##TestObject =                                    \
        apptest::registerClass(#TestObject, [](int argc, char** argv) -> int {                     \
            QTest::Internal::callInitMain<TestObject>();                                           \
            QTEST_MAIN_SETUP()                                                                     \
            TestObject tc;                                                                         \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            return QTest::qExec(&tc, argc, argv);                                                  \
        });

#define QTEST_GUILESS_MAIN(TestObject)                                                             \
    [[maybe_unused]] static const bool registered##TestObject =                                    \
        apptest::registerClass(#TestObject, [](int argc, char** argv) -> int {                     \
            QTest::Internal::callInitMain<TestObject>();                                           \
            QTEST_QAPP_SETUP(QCoreApplication)                                                     \
            TestObject tc;                                                                         \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            return QTest::qExec(&tc, argc, argv);                                                  \
        });
