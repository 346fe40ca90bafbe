#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// The developer's script of user steps that the program plays on its own screens
// (--ui-script): one step a line, "#" starts a comment line, blank lines are skipped. A step can
// only press, type into, read or wait for the program's widgets, or tell where it is on the
// standard output; nothing in it runs a command or names a file.
//
//   click <object name>          press the shown, enabled widget of that name
//   hold <object name>           press that widget long (a second of the program's time)
//   choose <text>                press the entry of the open menu, or the button of the open
//                                dialog, whose text is exactly this
//   always-choose <text>         from here on, press that button whenever an open dialog shows
//                                it (a question the user always answers so, asked or not)
//   type <object name> <text>    type the text into that widget, key by key
//   await <text>                 until a shown label or button holds the text
//   await-gone <text>            until none does
//   wait <seconds>               let this much of the program's time pass
//   fast-forward [factor]        from here the program's clock runs at the factor, or at the
//                                --replay-speed factor (timers already running keep their pace)
//   say <text>                   print "[Script] <text>"
namespace UiScript {

enum class Verb {
    click,
    hold,
    choose,
    alwaysChoose,
    type,
    await,
    awaitGone,
    wait,
    fastForward,
    say
};

struct Step
{
    Verb verb = Verb::say;
    // The object name or the text the step is about.
    QString target{};
    // What "type" types.
    QString text{};
    std::chrono::milliseconds duration{0};
    // The factor "fast-forward" names; none: the --replay-speed factor.
    std::optional<double> speed{};
    // Where the step stands in the script, for what the player reports.
    int line = 0;

    friend bool operator==(const Step &, const Step &) = default;
};

struct Parsed
{
    QList<Step> steps{};
    // Empty when every line was understood; else the first line that was not, and why.
    QString error{};
};

[[nodiscard]] Parsed parse(const QString &script);
// The step as a line of the script, for reports.
[[nodiscard]] QString describe(const Step &step);

} // namespace UiScript
