/*
 * Reports the member functions in class bodies that return QCoro::Task, with the line on which the
 * name stands. scan() first has codeOnly() blank out what is not code, then walks the result once,
 * character by character, cutting it into statements at braces and semicolons. A stack of scopes
 * tells whether a statement stands directly in a class body, and just such statements go to
 * memberTaskIn(). The blanked text keeps the length and line breaks of the source, which is what
 * makes the reported line numbers true.
 */
#include "member_task_scanner.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The source with comments, string and character literals and preprocessor lines blanked out;
// line breaks stay, so positions keep their line numbers.
QString codeOnly(const QString &source)
{
    // The copy is blanked in place and never shortened, so index i means the same character in
    // both texts.
    QString code = source;
    enum class State { Code, LineComment, BlockComment, String, Char, Preprocessor };
    State state = State::Code;
    // True while nothing but white space has been seen since the last line break; a '#' opens a
    // preprocessor line just then, not in the middle of a statement.
    bool lineStart = true;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        const QChar next = i + 1 < code.size() ? code.at(i + 1) : QChar();
        const bool newline = c == u'\n';
        switch (state) {
        case State::Code:
            if (c == u'/' && next == u'/') {
                state = State::LineComment;
            } else if (c == u'/' && next == u'*') {
                state = State::BlockComment;
            } else if (c == u'"') {
                state = State::String;
                // Skips the blanking below, so the quote itself stays and only the content goes:
                // "a;{" becomes two quotes with three spaces between them, and its brace opens no
                // scope.
                continue;
            } else if (c == u'\'') {
                state = State::Char;
                continue;
            } else if (c == u'#' && lineStart) {
                state = State::Preprocessor;
            }
            break;
        case State::LineComment:
            if (newline)
                state = State::Code;
            break;
        case State::Preprocessor:
            if (newline && code.at(i - 1) != u'\\')
                state = State::Code;
            break;
        case State::BlockComment:
            if (c == u'*' && next == u'/') {
                // Both closing characters are blanked here, since the state is Code again and the
                // general blanking below would leave them.
                code[i] = u' ';
                code[++i] = u' ';
                state = State::Code;
                continue;
            }
            break;
        case State::String:
        case State::Char:
            if (c == u'\\') {
                // The escaped character goes together with its backslash, so the quote in "\""
                // does not end the literal. An escaped line break is kept for the line count.
                code[i] = u' ';
                if (next != u'\n')
                    code[++i] = u' ';
                continue;
            }
            if (c == (state == State::String ? u'"' : u'\'')) {
                state = State::Code;
                continue;
            }
            break;
        }
        if (state != State::Code && !newline)
            code[i] = u' ';
        if (!c.isSpace())
            lineStart = false;
        if (newline)
            lineStart = true;
    }
    return code;
}

enum class Scope { Class, Other };

// What a '{' opens, from the statement that leads up to it.
Scope scopeOpenedBy(const QString &head)
{
    // The tail without parentheses or '=' is what separates a class from a function: "template
    // <class T> struct Box" matches, "template <class T> void f()" does not.
    static const QRegularExpression classHead(
        uR"((?:^|[\s>])(?:class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)*[\w:]+[^()=]*$)"_s);
    static const QRegularExpression enumHead(uR"(\benum\b)"_s);
    // Must come before the class pattern, which would take the "class Scope" in "enum class Scope"
    // for a class.
    if (enumHead.match(head).hasMatch())
        return Scope::Other;
    return classHead.match(head).hasMatch() ? Scope::Class : Scope::Other;
}

// Where a declaration statement of a class body declares a non-static member function returning
// QCoro::Task: the name of the function and its offset in the statement, or nothing.
struct MemberTask
{
    QString function;
    // Stays -1 when nothing was found, which is what scan() tests for.
    qsizetype offset = -1;
};

MemberTask memberTaskIn(const QString &statement)
{
    // Template arguments may nest two levels inside Task, as in
    // QCoro::Task<std::optional<QList<int>>>. A field such as QCoro::Task<void> m_task has no
    // parenthesis after its name and does not match.
    static const QRegularExpression leadingReturn(
        uR"(\bQCoro\s*::\s*Task\s*<(?:[^<>]|<(?:[^<>]|<[^<>]*>)*>)*>\s*(\w+)\s*\()"_s);
    // The form "auto load(int id) const -> QCoro::Task<int>", which captures load.
    static const QRegularExpression trailingReturn(
        uR"((\w+)\s*\([^;]*\)[^;(]*->\s*QCoro\s*::\s*Task\b)"_s);
    static const QRegularExpression excluded(uR"(\b(?:static|friend|using|typedef)\b)"_s);
    if (excluded.match(statement).hasMatch())
        return {};
    QRegularExpressionMatch match = leadingReturn.match(statement);
    if (!match.hasMatch())
        match = trailingReturn.match(statement);
    // For a call operator the captured name is the bare word operator; it is passed over.
    if (!match.hasMatch() || match.captured(1) == u"operator"_s)
        return {};
    return {match.captured(1), match.capturedStart(1)};
}

} // namespace

QList<MemberTaskScanner::Finding> MemberTaskScanner::scan(const QString &source)
{
    const QString code = codeOnly(source);
    QList<Finding> findings;
    QList<Scope> scopes;
    qsizetype statementStart = 0;
    int line = 1;
    int statementLine = 1;

    const auto statementUpTo
        = [&](qsizetype end) { return code.mid(statementStart, end - statementStart); };
    const auto startStatementAfter = [&](qsizetype i) {
        statementStart = i + 1;
        statementLine = line;
    };
    // Only the innermost scope counts, so local variables and lambdas inside an inline body are
    // not looked at.
    const auto checkDeclaration = [&](qsizetype end) {
        if (scopes.isEmpty() || scopes.last() != Scope::Class)
            return;
        const QString statement = statementUpTo(end);
        const MemberTask found = memberTaskIn(statement);
        if (found.offset >= 0)
            findings.append(
                {statementLine + int(statement.left(found.offset).count(u'\n')), found.function});
    };

    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'{') {
            const QString head = statementUpTo(i).simplified();
            // An inline member function's body: its declaration is the statement before it.
            checkDeclaration(i);
            // Pushed after the check, which needs the scope around the brace and not the one it
            // opens.
            scopes.append(scopeOpenedBy(head));
            startStatementAfter(i);
        } else if (c == u'}') {
            // A closing brace without an opening one leaves the stack empty instead of removing
            // from an empty list.
            if (!scopes.isEmpty())
                scopes.removeLast();
            startStatementAfter(i);
        } else if (c == u';') {
            checkDeclaration(i);
            startStatementAfter(i);
        }
        if (c == u'\n')
            ++line;
    }
    return findings;
}
