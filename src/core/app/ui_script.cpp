/*
 * Turns the text of a UI script into typed steps and a step back into its text. parse() walks the
 * lines and hands each one to stepOf(), which looks up the verb and reads the rest of the line in
 * that verb's own form. One table of names serves both directions, so reading and reporting use
 * the same spellings.
 */
#include "ui_script.h"

#include <QStringList>

#include <array>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct VerbName
{
    UiScript::Verb verb;
    QStringView name;
};

// A verb left out of this table cannot be parsed, and describe() would print it without a name.
constexpr std::array verbNames{
    VerbName{UiScript::Verb::click, u"click"},
    VerbName{UiScript::Verb::hold, u"hold"},
    VerbName{UiScript::Verb::choose, u"choose"},
    VerbName{UiScript::Verb::alwaysChoose, u"always-choose"},
    VerbName{UiScript::Verb::type, u"type"},
    VerbName{UiScript::Verb::await, u"await"},
    VerbName{UiScript::Verb::awaitGone, u"await-gone"},
    VerbName{UiScript::Verb::wait, u"wait"},
    VerbName{UiScript::Verb::fastForward, u"fast-forward"},
    VerbName{UiScript::Verb::say, u"say"},
};

// A step that waits this long is surely a mistake of the script.
constexpr double longestWaitSeconds = 24 * 3600;

std::optional<UiScript::Verb> verbNamed(QStringView name)
{
    for (const VerbName &each : verbNames) {
        if (each.name == name)
            return each.verb;
    }
    return std::nullopt;
}

QStringView spellingOf(UiScript::Verb verb)
{
    for (const VerbName &each : verbNames) {
        if (each.verb == verb)
            return each.name;
    }
    return {};
}

// The step of one line, or why the line is not one.
std::pair<UiScript::Step, QString> stepOf(const QString &line)
{
    // Without a blank the index is -1, and left(-1) returns the whole line, so a lone
    // "fast-forward" is still found as a verb.
    const qsizetype space = line.indexOf(u' ');
    const QString word = line.left(space);
    const QString rest = space < 0 ? QString() : line.mid(space + 1).trimmed();
    const std::optional<UiScript::Verb> verb = verbNamed(word);
    if (!verb)
        return {{}, u"\"%1\" is no step"_s.arg(word)};
    UiScript::Step step{.verb = *verb};
    switch (*verb) {
    case UiScript::Verb::fastForward: {
        // No factor is valid here and leaves the speed unset, which is how the player learns to
        // use its own factor.
        if (rest.isEmpty())
            return {step, {}};
        bool read = false;
        const double factor = rest.toDouble(&read);
        if (!read || factor < 1)
            return {{}, u"fast-forward takes a factor of at least 1, not \"%1\""_s.arg(rest)};
        step.speed = factor;
        return {step, {}};
    }
    case UiScript::Verb::wait: {
        bool read = false;
        const double seconds = rest.toDouble(&read);
        if (!read || seconds < 0 || seconds > longestWaitSeconds)
            return {{}, u"wait takes a number of seconds, not \"%1\""_s.arg(rest)};
        // Seconds may have a fraction and are rounded to whole milliseconds: "1.5" becomes 1500
        // ms.
        step.duration = std::chrono::milliseconds(qRound64(seconds * 1000));
        return {step, {}};
    }
    case UiScript::Verb::type: {
        const qsizetype split = rest.indexOf(u' ');
        // The first blank ends the object name, so a name cannot contain one, while the text keeps
        // its inner blanks: "note a b" types "a b" into note.
        if (split <= 0)
            return {{}, u"type takes an object name and a text"_s};
        step.target = rest.left(split);
        step.text = rest.mid(split + 1);
        return {step, {}};
    }
    default:
        // The remaining verbs take the whole rest of the line as their target, blanks included,
        // and need at least something there.
        if (rest.isEmpty())
            return {{}, u"%1 takes what it is about"_s.arg(word)};
        step.target = rest;
        return {step, {}};
    }
}

} // namespace

namespace UiScript {

Parsed parse(const QString &script)
{
    Parsed parsed;
    const QStringList lines = script.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString line = lines.at(index).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        auto [step, problem] = stepOf(line);
        const int number = int(index) + 1;
        // The first bad line discards the steps already read, so a script is returned whole or not
        // at all.
        if (!problem.isEmpty())
            return {{}, u"line %1: %2"_s.arg(number).arg(problem)};
        step.line = number;
        parsed.steps.append(step);
    }
    return parsed;
}

QString describe(const Step &step)
{
    QString line = spellingOf(step.verb).toString();
    // Milliseconds go back to seconds, so 1500 ms reads "wait 1.5".
    if (step.verb == Verb::wait)
        return line + u' ' + QString::number(step.duration.count() / 1000.0);
    // A fast-forward without a factor falls through to the end and prints as the bare verb, as its
    // target and text are empty.
    if (step.speed)
        return line + u' ' + QString::number(*step.speed);
    if (!step.target.isEmpty())
        line += u' ' + step.target;
    if (!step.text.isEmpty())
        line += u' ' + step.text;
    return line;
}

} // namespace UiScript
