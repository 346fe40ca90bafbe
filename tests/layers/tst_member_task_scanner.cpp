/*
 * Feeds short pieces of C++ to the scanner and compares the member functions it reports. One pair
 * of tests holds texts that must be reported, each with its line and name; the other holds near
 * misses that must give an empty list. A change to the scanner has to satisfy both, since
 * loosening it for one tends to break the other.
 */
#include "member_task_scanner.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Finding = MemberTaskScanner::Finding;

class TestMemberTaskScanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsMemberCoroutinesThatReturnATask_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<Finding>>("expected");

        QTest::newRow("a declared member") << u"class A : public QObject {\n"
                                              "public:\n"
                                              "    QCoro::Task<bool> save(QString text);\n"
                                              "};\n"_s
                                           << QList<Finding>{{3, u"save"_s}};
        QTest::newRow("a virtual one, its name on the next line")
            << u"struct Prompts {\n"
               "    virtual QCoro::Task<std::optional<QList<Stop>>>\n"
               "    askStops(int count) = 0;\n"
               "};\n"_s
            << QList<Finding>{{3, u"askStops"_s}};
        QTest::newRow("an inline body") << u"class A {\n"
                                           "    QCoro::Task<> run() { co_await x; }\n"
                                           "};\n"_s
                                        << QList<Finding>{{2, u"run"_s}};
        QTest::newRow("a trailing return type") << u"class A {\n"
                                                   "    auto run() -> QCoro::Task<int>;\n"
                                                   "};\n"_s
                                                << QList<Finding>{{2, u"run"_s}};
        QTest::newRow("a nested class in a namespace")
            << u"namespace N {\nclass A {\n  struct B {\n    QCoro::Task<> go();\n  };\n};\n}\n"_s
            << QList<Finding>{{4, u"go"_s}};
        QTest::newRow("a class of a source's own")
            << u"namespace {\nclass Local final : public QObject\n{\n  QCoro::Task<> go();\n};\n}\n"_s
            << QList<Finding>{{4, u"go"_s}};
        QTest::newRow("after an access specifier and a signal block")
            << u"class A : public QObject {\n    Q_OBJECT\npublic Q_SLOTS:\n    void a();\n"
               "private:\n    QCoro::Task<> go();\n};\n"_s
            << QList<Finding>{{6, u"go"_s}};
    }
    void findsMemberCoroutinesThatReturnATask()
    {
        QFETCH(QString, source);
        QFETCH(QList<Finding>, expected);
        QCOMPARE(MemberTaskScanner::scan(source), expected);
    }

    void leavesWhatCarriesNoObject_data()
    {
        QTest::addColumn<QString>("source");

        // A static member has no this, so its coroutine cannot resume into a freed object.
        QTest::newRow("a static member")
            << u"class A {\n    static QCoro::Task<> go(int x);\n};\n"_s;
        QTest::newRow("a free function") << u"QCoro::Task<int> twice(int x);\n"_s;
        QTest::newRow("a free function in a namespace")
            << u"namespace Http {\nQCoro::Task<Response> send(Request r);\n}\n"_s;
        // The task here is a local variable inside a body; the member itself returns Guarded.
        QTest::newRow("an out-of-line definition")
            << u"Guarded<int> A::go()\n{\n    QCoro::Task<int> inner = twice(2);\n}\n"_s;
        // Here the task is an argument of std::function's template, so the member is a variable
        // and no coroutine.
        QTest::newRow("a callback member") << u"struct Hooks {\n"
                                              "    std::function<QCoro::Task<>(int)> onSent{};\n"
                                              "};\n"_s;
        QTest::newRow("a task held as a value")
            << u"class A {\n    QCoro::Task<> m_pending;\n};\n"_s;
        QTest::newRow("owner-carrying members")
            << u"class A : public QObject {\n    Guarded<bool> save();\n    LaunchedTask run();\n};\n"_s;
        QTest::newRow("a friend") << u"class A {\n    friend QCoro::Task<> run(A &a);\n};\n"_s;
        QTest::newRow("comments and texts")
            << u"class A {\n    // QCoro::Task<> old();\n    /* QCoro::Task<> older(); */\n"
               "    QString text = u\"QCoro::Task<> go();\"_s;\n};\n"_s;
        // The lambda has a trailing task type like a member above, but stands inside a function's
        // body.
        QTest::newRow("a member function's body")
            << u"class A {\n    void f() {\n        auto g = []() -> QCoro::Task<> { co_return; };\n    }\n};\n"_s;
        // The word class after enum opens no class, so the function behind it is still free.
        QTest::newRow("an enumeration") << u"enum class Kind { a, b };\nQCoro::Task<> go();\n"_s;
    }
    void leavesWhatCarriesNoObject()
    {
        QFETCH(QString, source);
        QCOMPARE(MemberTaskScanner::scan(source), QList<Finding>{});
    }
};

QTEST_GUILESS_MAIN(TestMemberTaskScanner)
#include "tst_member_task_scanner.moc"
