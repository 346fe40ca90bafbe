#pragma once

#include "core/maintenance/maintenance_queue.h"

#include <QDialog>
#include <QWidget>

class LoadFailureNotice;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The mechanic's service queue: one card per report of the company (the unit with its severity,
// the driver's description and the service's note) with its history, a comment and a change of
// severity; a click on a card opens its history; the number of open reports beside the title. A
// failed read keeps the cards shown and offers to read again.
class MaintenancePanel final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        MaintenanceQueue::Services queue;
    };

    MaintenancePanel(const AuthSession &session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] MaintenanceQueue &queue() const { return *m_queue; }
    [[nodiscard]] QLabel *openBadge() const { return m_badge; }
    [[nodiscard]] QToolButton *refreshButton() const { return m_refresh; }
    [[nodiscard]] LoadFailureNotice *loadFailureNotice() const { return m_loadFailure; }
    [[nodiscard]] QList<QWidget *> cards() const;

private:
    void redraw();
    [[nodiscard]] QWidget *cardOf(const MaintenanceReport &report);
    LaunchedTask askComment(MaintenanceReport report);
    void showHistory(const MaintenanceReport &report);

    MaintenanceQueue *m_queue;
    QLabel *m_badge;
    QToolButton *m_refresh;
    LoadFailureNotice *m_loadFailure;
    QStackedWidget *m_body;
    QWidget *m_list;
    QVBoxLayout *m_cards;
};

// Asks for the service's comment on a report, filled with the note it has.
class MaintenanceCommentDialog final : public QDialog
{
    Q_OBJECT

public:
    MaintenanceCommentDialog(const QString &note, QWidget *parent);

    [[nodiscard]] QPlainTextEdit *textField() const { return m_text; }

private:
    QPlainTextEdit *m_text;
};

// A report's history, newest first.
class MaintenanceHistorySheet final : public QDialog
{
    Q_OBJECT

public:
    MaintenanceHistorySheet(const MaintenanceReport &report, const QDateTime &now, QWidget *parent);
};
