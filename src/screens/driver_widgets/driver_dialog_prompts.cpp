#include "driver_dialog_prompts.h"

#include "screens/widgets/prompt_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

DriverDialogPrompts::DriverDialogPrompts(QWidget *screen)
    : DriverPrompts(screen)
    , m_screen(screen)
{
}

QCoro::Task<std::optional<bool>>
DriverDialogPrompts::askTrafficJamStillThere(TrafficJamQuestion question)
{
    QDialog *dialog
        = PromptDialog::make(m_screen, TrafficJamQuestion::title(), question.text(), false);
    dialog->setObjectName(u"trafficJamQuestion"_s);
    QHBoxLayout *row = PromptDialog::buttonRow(dialog);
    PromptDialog::addButton(dialog, row, TrafficJamQuestion::goneButton(), u"text"_s, jamGone);
    PromptDialog::addButton(dialog, row, TrafficJamQuestion::stillThereButton(), u"confirm"_s,
                            jamStillThere)
        ->setDefault(true);
    auto answering = PromptDialog::run(dialog);
    const int result = co_await answering;
    if (result == jamStillThere)
        co_return true;
    if (result == jamGone)
        co_return false;
    co_return std::nullopt;
}

QCoro::Task<> DriverDialogPrompts::showLogisticsSwitched(LogisticsSwitchNotice notice)
{
    QDialog *dialog
        = PromptDialog::make(m_screen, LogisticsSwitchNotice::title(), notice.text(), true);
    dialog->setObjectName(u"logisticsSwitchNotice"_s);
    PromptDialog::addButton(dialog, PromptDialog::buttonRow(dialog),
                            LogisticsSwitchNotice::closeButton(), u"confirm"_s, QDialog::Accepted);
    auto closing = PromptDialog::run(dialog);
    const int result = co_await closing;
    Q_UNUSED(result) // closed either way
}
