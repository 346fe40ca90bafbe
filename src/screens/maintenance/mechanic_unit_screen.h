#pragma once

#include "board_journal_panel.h"
#include "maintenance_panel.h"

#include <QWidget>

class QTabWidget;
class ScreenNavigator;

// One truck or chassis as a page of its own: its board journal and, on a second tab, the
// company's service queue.
class MechanicUnitScreen final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        BoardJournalPanel::Services journal;
        MaintenancePanel::Services queue;
        ScreenNavigator &navigator;
    };

    MechanicUnitScreen(const AuthSession &session, const FleetUnitRef &unit, Services services,
                       QWidget *parent = nullptr);

    [[nodiscard]] QTabWidget *tabs() const { return m_tabs; }
    [[nodiscard]] BoardJournalPanel *journal() const { return m_journal; }

private:
    QTabWidget *m_tabs;
    BoardJournalPanel *m_journal;
};
