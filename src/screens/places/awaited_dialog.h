#pragma once

#include <QCoro/QCoroTask>

#include <optional>

class QDialog;

// Waits for a dialog opened without a nested event loop (QDialog::open): completes with its
// result code once it finishes, or with nothing when it is destroyed first (its parent screen
// went away). It completes from the event loop, never inside the dialog's closing or
// destruction, so what the caller does next cannot run into a half-destroyed screen.
QCoro::Task<std::optional<int>> dialogFinished(QDialog *dialog);
