#pragma once

#include <QCoro/QCoroTask>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;

// The plain dialogs the program asks and tells with: a title, a text and a row of buttons, each
// of which closes the dialog with its own result code.
namespace PromptDialog {

// A window-modal dialog over the window; with buttonsOnly neither Escape nor the window's close
// button closes it, only its own buttons.
[[nodiscard]] QDialog *make(QWidget *window, const QString &title, const QString &text,
                            bool buttonsOnly);
// The row the buttons go into, under the text.
[[nodiscard]] QHBoxLayout *buttonRow(QDialog *dialog);
// A button named after its role that closes the dialog with the result.
QPushButton *addButton(QDialog *dialog, QHBoxLayout *row, const QString &text, const QString &role,
                       int result);
// Opens the dialog and completes with its result once it is closed; a dialog that goes with its
// window counts as rejected. The dialog is deleted afterwards.
QCoro::Task<int> run(QDialog *dialog);

} // namespace PromptDialog
