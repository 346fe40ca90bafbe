#pragma once

#include "core/planning/terminal_instructions_controller.h"

#include <QDialog>
#include <QWidget>

class AppBar;
class Clock;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class SnackBar;

// The drivers' tips for one place: the place's type and name, one card per tip (its text in the
// reader's language, the author's own text under a translation, the upvote button with the count
// and the date), and "Додати опис", which asks for a new tip.
class TerminalInstructionsScreen final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        TerminalInstructionsController::Services controller;
        Clock &clock;
    };

    TerminalInstructionsScreen(TerminalInstructionsPlace place, Services services,
                               QWidget *parent = nullptr);

    [[nodiscard]] TerminalInstructionsController &controller() const { return *m_controller; }
    [[nodiscard]] QPushButton *addButton() const { return m_add; }
    [[nodiscard]] QWidget *shownBody() const;
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }

private:
    void redraw();
    [[nodiscard]] QWidget *cardOf(const TerminalInstruction &instruction);
    LaunchedTask askInstruction();
    void showAdded(TerminalInstructionsController::AddOutcome outcome);

    TerminalInstructionsController *m_controller;
    QLabel *m_title;
    QStackedWidget *m_body;
    QLabel *m_loading;
    QLabel *m_error;
    QLabel *m_empty;
    QWidget *m_listPage;
    QVBoxLayout *m_cards;
    QPushButton *m_add;
    SnackBar *m_snackBar;
};

// Asks for a tip: the stage of the visit and the text. "Опублікувати" closes it only with a text.
class TerminalInstructionDialog final : public QDialog
{
    Q_OBJECT

public:
    TerminalInstructionDialog(const QString &readerLanguage, QWidget *parent);

    [[nodiscard]] TerminalPhase phase() const;
    [[nodiscard]] QString text() const;
    [[nodiscard]] QComboBox *phaseMenu() const { return m_phase; }
    [[nodiscard]] QPlainTextEdit *textField() const { return m_text; }

private:
    QComboBox *m_phase;
    QPlainTextEdit *m_text;
};
