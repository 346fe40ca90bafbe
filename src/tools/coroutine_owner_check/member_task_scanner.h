#pragma once

#include <QList>
#include <QString>

// Finds the member coroutines of a C++ source that return QCoro::Task: non-static member
// functions declared in a class body whose return type is QCoro::Task<...>. Such a coroutine
// does not carry its owner in its type, so nothing stops it from resuming into a freed object.
//
// It reads the source as text, not as the compiler does: comments, literals and preprocessor
// lines are set aside, and braces tell a class body from a namespace or a function body. That is
// enough for the way this codebase is written (one declaration per statement).
class MemberTaskScanner
{
public:
    struct Finding
    {
        int line = 0;
        QString function;

        bool operator==(const Finding &) const = default;
    };

    [[nodiscard]] static QList<Finding> scan(const QString &source);
};
