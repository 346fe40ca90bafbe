/*
 * Builds simple dialogs in steps and awaits their result. The order is make(), then buttonRow(),
 * then addButton() for each button, and last run(), which opens the dialog and suspends until it
 * is finished. A button's result code goes through QDialog::done() and comes out as the value of
 * run()'s task.
 */
#include "prompt_dialog.h"

#include "screens/places/awaited_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

class ButtonsOnlyDialog final : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    // QDialog sends both Escape and the close button through reject(), so an empty one leaves the
    // dialog open. The buttons call done(), which does not pass through here.
    void reject() override { }
};

} // namespace

QDialog *PromptDialog::make(QWidget *window, const QString &title, const QString &text,
                            bool buttonsOnly)
{
    QDialog *dialog = buttonsOnly ? new ButtonsOnlyDialog(window) : new QDialog(window);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::WindowModal);
    auto *heading = new QLabel(title, dialog);
    heading->setObjectName(u"dialogTitle"_s);
    auto *body = new QLabel(text, dialog);
    body->setObjectName(u"dialogText"_s);
    body->setWordWrap(true);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(heading);
    layout->addWidget(body);
    return dialog;
}

QPushButton *PromptDialog::addButton(QDialog *dialog, QHBoxLayout *row, const QString &text,
                                     const QString &role, int result)
{
    auto *button = new QPushButton(text, dialog);
    button->setObjectName(role);
    // The dialog is the connection's context, so the lambda can't run after the dialog is gone.
    QObject::connect(button, &QPushButton::clicked, dialog,
                     [dialog, result] { dialog->done(result); });
    row->addWidget(button);
    return button;
}

QHBoxLayout *PromptDialog::buttonRow(QDialog *dialog)
{
    auto *row = new QHBoxLayout;
    // The stretch comes before the buttons and pushes them to the end of the row.
    row->addStretch();
    // The cast relies on the QVBoxLayout that make() installs; a dialog with another layout must
    // not be passed.
    static_cast<QVBoxLayout *>(dialog->layout())->addLayout(row);
    return row;
}

QCoro::Task<int> PromptDialog::run(QDialog *dialog)
{
    // The window may be destroyed and take the dialog with it while the coroutine is suspended;
    // the pointer is then null and nothing is left to delete.
    const QPointer<QDialog> shown = dialog;
    // open() returns at once, unlike exec(), so the waiting is done by the co_await below.
    dialog->open();
    auto finished = dialogFinished(dialog);
    const std::optional<int> result = co_await finished;
    if (shown)
        shown->deleteLater();
    co_return result.value_or(QDialog::Rejected);
}
