#pragma once

#include "core/maintenance/board_journal_controller.h"
#include "core/maintenance/board_journal_draft.h"

#include <QDialog>
#include <QWidget>

class Clock;
class Notices;
class QButtonGroup;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// A unit's board journal: its entries newest first (those kept only on this device marked so)
// and "Додати запис" for whoever may write in it.
class BoardJournalPanel final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        BoardJournalController::Services journal;
        Notices &notices;
        Clock &clock;
    };

    BoardJournalPanel(const AuthSession &session, const FleetUnitRef &unit, Services services,
                      QWidget *parent = nullptr);

    [[nodiscard]] BoardJournalController &journal() const { return *m_journal; }
    [[nodiscard]] QPushButton *addButton() const { return m_add; }
    [[nodiscard]] QLabel *localNotice() const { return m_localNotice; }
    [[nodiscard]] QList<QWidget *> cards() const;

private:
    void redraw();
    [[nodiscard]] QWidget *cardOf(const BoardJournalEntry &entry);
    LaunchedTask askEntry();
    void showAdded(BoardJournalController::AddOutcome outcome);

    Services m_services;
    BoardJournalController *m_journal;
    QProgressBar *m_saving;
    QPushButton *m_add;
    QLabel *m_localNotice;
    QStackedWidget *m_body;
    QWidget *m_list;
    QVBoxLayout *m_cards;
};

// Asks for a new entry of the unit: its type, date, odometer, litres for refuelling and text.
// "Зберегти" closes it only with an entry that reads (entry()); otherwise it says why.
class BoardJournalEntryDialog final : public QDialog
{
    Q_OBJECT

public:
    BoardJournalEntryDialog(const AuthSession &author, const FleetUnitRef &unit, Clock &clock,
                            QWidget *parent);

    [[nodiscard]] const std::optional<BoardJournalEntry> &entry() const { return m_entry; }
    [[nodiscard]] QList<QPushButton *> typeChips() const;
    [[nodiscard]] QDateTimeEdit *dateField() const { return m_date; }
    [[nodiscard]] QLineEdit *odometerField() const { return m_odometer; }
    [[nodiscard]] QLineEdit *litersField() const { return m_liters; }
    [[nodiscard]] QPlainTextEdit *textField() const { return m_text; }
    [[nodiscard]] QLabel *problemText() const { return m_problem; }

private:
    void chooseType(BoardJournalEntryType type);
    void save();

    AuthSession m_author;
    FleetUnitRef m_unit;
    Clock &m_clock;
    BoardJournalEntryType m_type = BoardJournalEntryType::remark;
    QButtonGroup *m_chips;
    QDateTimeEdit *m_date;
    QLineEdit *m_odometer;
    QWidget *m_litersRow;
    QLineEdit *m_liters;
    QPlainTextEdit *m_text;
    QLabel *m_problem;
    std::optional<BoardJournalEntry> m_entry;
};
