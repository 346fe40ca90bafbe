/*
 * Turns a question's choices into a row of buttons under its text. A click stores that choice's
 * answer and accepts the dialog.
 */
#include "gate_role_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

GateRoleDialog::GateRoleDialog(const GateRoleQuestion &question, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"gateRoleDialog"_s);
    setWindowTitle(question.title);
    setModal(true);
    auto *body = new QLabel(question.body, this);
    body->setWordWrap(true);
    auto *choices = new QHBoxLayout;
    for (const GateRoleQuestion::Choice &choice : question.choices) {
        auto *button = new QPushButton(choice.label, this);
        // With no automatic default button, Enter does not pick a direction by itself.
        button->setAutoDefault(false);
        const std::optional<GateDirection> answer = choice.answer;
        connect(button, &QPushButton::clicked, this, [this, answer] {
            m_answer = answer;
            accept();
        });
        choices->addWidget(button);
        // Kept in the order of the question's choices, so equal indexes mean the same choice.
        m_buttons << button;
    }
    auto *column = new QVBoxLayout(this);
    column->addWidget(body);
    column->addLayout(choices);
}
