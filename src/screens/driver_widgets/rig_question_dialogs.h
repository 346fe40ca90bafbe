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

    Guarded<bool> confirmSwap(SwapConfirmation confirmation) override;
    Guarded<std::optional<UncoupleChoice>> askUncouple(UncoupleQuestion question) override;
    Guarded<std::optional<bool>>
    askTakeRememberedContainer(RememberedContainerQuestion question) override;
    Guarded<std::optional<ContainerConflictChoice>>
    askContainerConflict(ContainerConflictQuestion question) override;
    Guarded<bool> confirmChassisHere(ChassisElsewhereQuestion question) override;
    Guarded<std::optional<CmrNextCarrier>> askNextCarrier(QString container) override;
    Guarded<> showDropReportNotice() override;

private:
    QWidget *m_screen;
};
