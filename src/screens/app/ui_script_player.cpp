/*
 * Plays a list of scripted steps on the program's own widgets by sending them mouse and key
 * events, as a user's hand would. After start(), a poll timer calls playNext(), which tries the
 * current step and moves on when it is done. A step whose widget or text is not there yet is tried
 * again on later turns until its patience runs out, which ends the run as failed. Long presses and
 * waits run on the clock from the services, and the poll stands idle meanwhile. The helpers find
 * widgets afresh at each try, since screens come and go between turns.
 */
#include "ui_script_player.h"

#include "core/platform/clock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Also the fastest pace of a script: ten steps that succeed at once still take about 200 ms.
constexpr auto stepPollInterval = 20ms;
// Longer than any long press asks for, on the program's clock.
constexpr auto longPress = 1s;

// Where a user's press can land now: the open menu, else the open dialog, else every window.
QList<QWidget *> pressableRoots()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return {popup};
    if (QWidget *modal = QApplication::activeModalWidget())
        return {modal};
    return QApplication::topLevelWidgets();
}

// The root itself and the widgets in it, when shown.
QList<QWidget *> shownWidgetsIn(const QList<QWidget *> &roots)
{
    QList<QWidget *> shown;
    for (QWidget *root : roots) {
        if (!root->isVisible())
            continue;
        shown.append(root);
        // A dialog with a parent is both a top-level widget and a child of its parent, so it can
        // be listed twice. The callers look for a first match, which a repeat does not change.
        const QList<QWidget *> children = root->findChildren<QWidget *>();
        for (QWidget *child : children) {
            if (child->isVisible())
                shown.append(child);
        }
    }
    return shown;
}

QString textShownBy(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

// Looks behind an open dialog too, unlike the presses, and accepts a part of the text: "Saved" is
// found in "Saved 3 notes".
bool anyShownTextHolds(const QString &text)
{
    const QList<QWidget *> widgets = shownWidgetsIn(QApplication::topLevelWidgets());
    return std::any_of(widgets.cbegin(), widgets.cend(), [&text](const QWidget *widget) {
        return textShownBy(widget).contains(text);
    });
}

// Null also while the widget is disabled or covered by a menu or dialog, so the step is tried
// again until it can be pressed.
QWidget *pressableNamed(const QString &name)
{
    const QList<QWidget *> widgets = shownWidgetsIn(pressableRoots());
    for (QWidget *widget : widgets) {
        if (widget->objectName() == name && widget->isEnabled())
            return widget;
    }
    return nullptr;
}

void sendMouse(QWidget *widget, QEvent::Type type)
{
    const QPointF local(widget->rect().center());
    const QPointF global(widget->mapToGlobal(widget->rect().center()));
    // Qt reports the buttons held after the event: the left one for a press, none for a release.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void pressAt(QWidget *widget)
{
    sendMouse(widget, QEvent::MouseButtonPress);
    sendMouse(widget, QEvent::MouseButtonRelease);
}

bool pressButtonIn(const QList<QWidget *> &roots, const QString &text)
{
    const QList<QWidget *> widgets = shownWidgetsIn(roots);
    for (QWidget *widget : widgets) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        // The whole text must match, so "Save" does not press "Save all". An ampersand marking a
        // shortcut key belongs to the text and must stand in the script as well.
        if (button && button->isEnabled() && button->text() == text) {
            pressAt(button);
            return true;
        }
    }
    return false;
}

// Presses the entry of the open menu, or the button of the open dialog or window, with exactly
// this text; false when none is shown and enabled.
bool pressChoice(const QString &text)
{
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            if (action->isVisible() && action->isEnabled() && action->text() == text) {
                // Picked as from the keyboard: the entry made current, then Return.
                menu->setActiveAction(action);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(menu, &enter);
                return true;
            }
        }
        // An open menu takes the choice alone: a button with the same text behind it is not
        // pressed.
        return false;
    }
    return pressButtonIn(pressableRoots(), text);
}

// What stands in the way of a press, for the report of a step that could not be done: the open
// menu or dialog with the texts it shows.
QString whatIsOpen()
{
    QWidget *open = QApplication::activePopupWidget();
    if (!open)
        open = QApplication::activeModalWidget();
    if (!open)
        return {};
    QStringList texts;
    // Menu entries are actions, not widgets, so the walk below would miss them. Disabled and
    // hidden ones are listed too.
    if (const auto *menu = qobject_cast<const QMenu *>(open)) {
        const QList<QAction *> actions = menu->actions();
        for (const QAction *action : actions)
            texts.append(action->text());
    }
    const QList<QWidget *> widgets = shownWidgetsIn({open});
    for (const QWidget *widget : widgets) {
        const QString text = textShownBy(widget);
        if (!text.isEmpty())
            texts.append(text);
    }
    // All three values go into one arg() call, so a "%1" inside a shown text is not taken for a
    // placeholder.
    return u"; open: %1 \"%2\" showing %3"_s.arg(
        QString::fromLatin1(open->metaObject()->className()), open->windowTitle(),
        texts.join(u" | "_s));
}

// The characters travel as the text of the key events, with no real key code. Nothing is cleared
// first.
void typeInto(QWidget *widget, const QString &text)
{
    widget->setFocus(Qt::OtherFocusReason);
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(widget, &release);
    }
}

} // namespace

UiScriptPlayer::UiScriptPlayer(QList<UiScript::Step> steps, Services services, QObject *parent)
    : QObject(parent)
    , m_steps(std::move(steps))
    , m_services(std::move(services))
    , m_poll(new QTimer(this))
{
    connect(m_poll, &QTimer::timeout, this, &UiScriptPlayer::playNext);
}

UiScriptPlayer::~UiScriptPlayer() = default;

// The first step's patience counts from here, not from construction.
void UiScriptPlayer::start()
{
    m_patience = QDeadlineTimer(m_services.patience);
    m_poll->start(stepPollInterval);
}

// One step a turn of the poll, so that what a press opens is shown before the next step looks.
void UiScriptPlayer::playNext()
{
    if (m_wait && m_wait->isActive())
        return;
    // Widgets a screen has just added show once their posted show is handled: the step looks at
    // the screen as its user sees it.
    QCoreApplication::sendPostedEvents();
    // A standing answer takes the whole turn but leaves the step and its patience as they are. It
    // comes before the end check, so a dialog left by the last step is still answered.
    if (answerStandingChoice())
        return;
    if (m_next >= m_steps.size()) {
        stop(true, u"played through"_s);
        return;
    }
    const UiScript::Step &step = m_steps.at(m_next);
    switch (play(step)) {
    case Outcome::done:
        stepDone();
        break;
    case Outcome::waiting:
        break;
    case Outcome::notYet:
        // Checked only after a failed try, so each step gets at least one. The first arg() fills
        // the line number, the second the description and what is open.
        if (m_patience.hasExpired())
            stop(false,
                 u"line %1 (%2) could not be done%3"_s.arg(step.line).arg(UiScript::describe(step),
                                                                          whatIsOpen()));
        break;
    }
}

// Outcome::waiting means that waitThen() will call stepDone() later; for Outcome::done playNext()
// calls it at once.
UiScriptPlayer::Outcome UiScriptPlayer::play(const UiScript::Step &step)
{
    switch (step.verb) {
    case UiScript::Verb::click: {
        QWidget *widget = pressableNamed(step.target);
        if (!widget)
            return Outcome::notYet;
        pressAt(widget);
        return Outcome::done;
    }
    case UiScript::Verb::choose:
        return pressChoice(step.target) ? Outcome::done : Outcome::notYet;
    // Stays in force for the rest of the run and presses nothing by itself.
    case UiScript::Verb::alwaysChoose:
        m_standingChoices.append(step.target);
        return Outcome::done;
    case UiScript::Verb::type: {
        QWidget *widget = pressableNamed(step.target);
        if (!widget)
            return Outcome::notYet;
        typeInto(widget, step.text);
        return Outcome::done;
    }
    case UiScript::Verb::await:
        return anyShownTextHolds(step.target) ? Outcome::done : Outcome::notYet;
    // Done at once if the text was never shown, so a script should await its appearance first.
    case UiScript::Verb::awaitGone:
        return anyShownTextHolds(step.target) ? Outcome::notYet : Outcome::done;
    case UiScript::Verb::hold: {
        QWidget *widget = pressableNamed(step.target);
        if (!widget)
            return Outcome::notYet;
        sendMouse(widget, QEvent::MouseButtonPress);
        // The widget may be deleted during the press; the guarded pointer then drops the release,
        // and the step still counts as done.
        waitThen(longPress, [held = QPointer<QWidget>(widget)] {
            if (held)
                sendMouse(held, QEvent::MouseButtonRelease);
        });
        return Outcome::waiting;
    }
    case UiScript::Verb::wait:
        waitThen(step.duration, [] {});
        return Outcome::waiting;
    case UiScript::Verb::fastForward:
        // Without this service the step passes with no effect.
        if (m_services.fastForward)
            m_services.fastForward(step.speed);
        return Outcome::done;
    case UiScript::Verb::say:
        Q_EMIT said(step.target);
        return Outcome::done;
    }
    return Outcome::notYet;
}

// A menu open over the dialog goes first. The choices are tried in the order they were added, and
// the search ends at the first button pressed, so one turn gives one answer.
bool UiScriptPlayer::answerStandingChoice()
{
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog || QApplication::activePopupWidget())
        return false;
    return std::any_of(m_standingChoices.cbegin(), m_standingChoices.cend(),
                       [dialog](const QString &text) { return pressButtonIn({dialog}, text); });
}

void UiScriptPlayer::waitThen(std::chrono::milliseconds duration, std::function<void()> then)
{
    m_wait = m_services.clock.createTimer();
    // A repeating timer would stay active, holding playNext() back while stepDone() skipped a step
    // at each timeout.
    m_wait->setSingleShot(true);
    connect(m_wait.get(), &ClockTimer::timeout, this, [this, then = std::move(then)] {
        // The action comes before the step is counted, so a held button is released before the
        // next step is tried.
        then();
        stepDone();
    });
    m_wait->start(duration);
}

// Each step starts with full patience, whatever the one before used up.
void UiScriptPlayer::stepDone()
{
    ++m_next;
    m_patience = QDeadlineTimer(m_services.patience);
}

void UiScriptPlayer::stop(bool played, const QString &report)
{
    // Stopped before the signal, so no further step is played once the result is out.
    m_poll->stop();
    Q_EMIT finished(played, report);
}
