#pragma once

#include "core/driver/auto_crossing_prompts.h"

#include <QDialog>

class QAbstractButton;

// Asks the driver whether a stop at a place with one gate for both ways is an entry or an exit.
// Modal: a click outside does not close it. Closed without a choice, it answers none.
class GateRoleDialog final : public QDialog
{
    Q_OBJECT

public:
    GateRoleDialog(const GateRoleQuestion &question, QWidget *parent = nullptr);

    [[nodiscard]] std::optional<GateDirection> answer() const { return m_answer; }
    [[nodiscard]] QList<QAbstractButton *> choiceButtons() const { return m_buttons; }

private:
    std::optional<GateDirection> m_answer;
    QList<QAbstractButton *> m_buttons;
};
