#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

class QDialog;

// Waits for a dialog opened without a nested event loop (QDialog::open): completes with its
// result code once it finishes, or with nothing when it is destroyed first (its parent screen
// went away). It completes from the event loop, never inside the dialog's closing or
// destruction, so what the caller does next cannot run into a half-destroyed screen.
QCoro::Task<std::optional<int>> dialogFinished(QDialog *dialog);

// Opens a dialog that keeps its own answer (`answer()`, an optional) and waits until it
// finishes: that answer, or nothing when the dialog was destroyed first. The dialog is deleted
// afterwards.
template<typename Dialog> auto answerOf(Dialog *opened) -> QCoro::Task<decltype(opened->answer())>
{
    const QPointer<Dialog> dialog = opened;
    dialog->open();
    auto finished = dialogFinished(dialog);
    co_await finished;
    if (!dialog)
        co_return std::nullopt;
    const auto answer = dialog->answer();
    dialog->deleteLater();
    co_return answer;
}
