#pragma once

#include "core/driver/rig_prompts.h"

class QWidget;

// The rig actions' questions as dialogs over the driver screen: the swap confirmation, what
// becomes of the container at an uncoupling, the remembered container of a chassis and the
// conflict of two containers, a chassis coupled far from where it was left, the next carrier of
// a container handed over, and how to send the drop report.
class RigQuestionDialogs final : public RigPrompts
{
    Q_OBJECT
public:
    // Lives as long as the screen given, over which it shows its dialogs.
    explicit RigQuestionDialogs(QWidget *screen);

    QCoro::Task<bool> confirmSwap(SwapConfirmation confirmation) override;
    QCoro::Task<std::optional<UncoupleChoice>> askUncouple(UncoupleQuestion question) override;
    QCoro::Task<std::optional<bool>>
    askTakeRememberedContainer(RememberedContainerQuestion question) override;
    QCoro::Task<std::optional<ContainerConflictChoice>>
    askContainerConflict(ContainerConflictQuestion question) override;
    QCoro::Task<bool> confirmChassisHere(ChassisElsewhereQuestion question) override;
    QCoro::Task<std::optional<CmrNextCarrier>> askNextCarrier(QString container) override;
    QCoro::Task<> showDropReportNotice() override;

private:
    QWidget *m_screen;
};
