/*
 * Puts the rig questions to the driver and turns his button into a typed answer. Most methods go
 * through askWithButtons, which closes the dialog with a number for the button pressed; the method
 * then maps that number to its own type, and treats an unexpected one as a refusal or as no
 * answer. The next carrier is asked in a dialog of its own. The methods are coroutines that wait
 * for the dialog to close, and they keep nothing between calls.
 */
#include "rig_question_dialogs.h"

#include "core/l10n/s.h"
#include "screens/driver_widgets/cmr_container_handoff_dialog.h"
#include "screens/widgets/prompt_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The result codes of the answers past accept and reject.
constexpr int firstAnswer = 2;
// QDialog::Rejected is 0 and Accepted is 1, so answers numbered from 2 cannot be confused with a
// dialog that was merely dismissed. Each further answer needs a number of its own.
constexpr int secondAnswer = 3;

// A question with buttons of the given texts and results, the last one the default.
QCoro::Task<int> askWithButtons(QWidget *screen, const QString &name, const QString &title,
                                const QString &text, bool buttonsOnly,
                                const QList<std::pair<QString, int>> &buttons)
{
    // A QCoro task starts at once and runs to its first co_await, so the texts and the button list
    // are read while the caller's temporaries still exist. They are references, and the calling
    // statement has ended by the time the dialog closes: use none of them after the co_await.
    QDialog *dialog = PromptDialog::make(screen, title, text, buttonsOnly);
    dialog->setObjectName(name);
    QHBoxLayout *row = PromptDialog::buttonRow(dialog);
    QPushButton *last = nullptr;
    // The result also makes the button's name: firstAnswer gives "answer2", Accepted gives
    // "answer1" and Rejected "answer0". Results must therefore differ within one dialog.
    for (const auto &[label, result] : buttons)
        last = PromptDialog::addButton(dialog, row, label, u"answer%1"_s.arg(result), result);
    // The order of the list decides what the Enter key does by default: confirmSwap puts its
    // confirmation last, askContainerConflict its "Скасувати". The check covers an empty list.
    if (last)
        last->setDefault(true);
    auto answering = PromptDialog::run(dialog);
    const int result = co_await answering;
    co_return result;
}

} // namespace

RigQuestionDialogs::RigQuestionDialogs(QWidget *screen)
    : RigPrompts(screen)
    , m_screen(screen)
{
}

// The text is the two lines of the swap and, if there is one, the warning, with a blank line
// between them. Anything but the confirming button counts as no.
Guarded<bool> RigQuestionDialogs::confirmSwap(SwapConfirmation confirmation)
{
    QStringList lines{confirmation.fromLine(), confirmation.toLine()};
    if (!confirmation.warning.isEmpty())
        lines.append(confirmation.warning);
    auto asking = askWithButtons(
        m_screen, u"swapConfirmation"_s, confirmation.title, lines.join(u"\n\n"_s), false,
        {{S::u(u"Скасувати"_s), QDialog::Rejected}, {S::u(u"Підтвердити"_s), QDialog::Accepted}});
    const int result = co_await asking;
    co_return result == QDialog::Accepted;
}

// Cancelling and dismissing both give nothing, so the caller can tell "no decision" from keep and
// clear. The clearing button is last and so the default.
Guarded<std::optional<UncoupleChoice>> RigQuestionDialogs::askUncouple(UncoupleQuestion question)
{
    auto asking = askWithButtons(m_screen, u"uncoupleQuestion"_s, UncoupleQuestion::title(),
                                 question.text(), false,
                                 {{S::u(u"Скасувати"_s), QDialog::Rejected},
                                  {S::u(u"З контейнером (для наступного)"_s), firstAnswer},
                                  {S::u(u"Без контейнера (очистити)"_s), secondAnswer}});
    const int result = co_await asking;
    if (result == firstAnswer)
        co_return UncoupleChoice::keep;
    if (result == secondAnswer)
        co_return UncoupleChoice::clear;
    co_return std::nullopt;
}

// There is no cancel button, but the dialog can still end without an answer, which gives nothing.
// That differs from false, which means the chassis alone: the caller has to test whether there is
// a value before reading it.
Guarded<std::optional<bool>>
RigQuestionDialogs::askTakeRememberedContainer(RememberedContainerQuestion question)
{
    auto asking = askWithButtons(
        m_screen, u"rememberedContainerQuestion"_s, RememberedContainerQuestion::title(),
        question.text(), false,
        {{S::u(u"Тільки шасі"_s), firstAnswer}, {S::u(u"Шасі + контейнер"_s), secondAnswer}});
    const int result = co_await asking;
    if (result == firstAnswer)
        co_return false;
    if (result == secondAnswer)
        co_return true;
    co_return std::nullopt;
}

// Unlike the other questions with an optional answer, this one always returns a value: "Скасувати"
// and a dismissed dialog both become ContainerConflictChoice::cancel.
Guarded<std::optional<ContainerConflictChoice>>
RigQuestionDialogs::askContainerConflict(ContainerConflictQuestion question)
{
    auto asking = askWithButtons(m_screen, u"containerConflictQuestion"_s,
                                 ContainerConflictQuestion::title(), question.text(), true,
                                 {{S::u(u"Залишити мій"_s), firstAnswer},
                                  {S::u(u"Взяти з шасі/бази"_s), secondAnswer},
                                  {S::u(u"Скасувати"_s), QDialog::Rejected}});
    const int result = co_await asking;
    if (result == firstAnswer)
        co_return ContainerConflictChoice::trip;
    if (result == secondAnswer)
        co_return ContainerConflictChoice::db;
    co_return ContainerConflictChoice::cancel;
}

// Only the explicit "Так, шасі тут" gives true; a dismissed dialog is the same as "Скасувати".
Guarded<bool> RigQuestionDialogs::confirmChassisHere(ChassisElsewhereQuestion question)
{
    auto asking = askWithButtons(
        m_screen, u"chassisElsewhereQuestion"_s, ChassisElsewhereQuestion::title(), question.text(),
        true,
        {{S::u(u"Скасувати"_s), QDialog::Rejected}, {S::u(u"Так, шасі тут"_s), QDialog::Accepted}});
    const int result = co_await asking;
    co_return result == QDialog::Accepted;
}

Guarded<std::optional<CmrNextCarrier>> RigQuestionDialogs::askNextCarrier(QString container)
{
    auto asking = CmrContainerHandoffDialog::ask(m_screen, std::move(container));
    const std::optional<CmrNextCarrier> carrier = co_await asking;
    co_return carrier;
}

// Copies nothing itself. The text tells the driver that the report is already on the clipboard, so
// it has to be put there before this is called. The task completes when the notice is closed.
Guarded<> RigQuestionDialogs::showDropReportNotice()
{
    auto closing = askWithButtons(
        m_screen, u"dropReportNotice"_s, S::u(u"Звіт у WhatsApp"_s),
        S::u(u"Текст звіту вже в буфері обміну.\nУ списку WhatsApp оберіть групу планінга і "
             u"натисніть Send.\nЯкщо текст порожній — довго натисніть поле повідомлення → "
             u"Вставити."_s),
        false, {{S::u(u"Зрозуміло"_s), QDialog::Accepted}});
    const int result = co_await closing;
    Q_UNUSED(result) // closed either way
}
