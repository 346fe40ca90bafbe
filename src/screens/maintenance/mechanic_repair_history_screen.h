#pragma once

#include "core/maintenance/mechanic_lists.h"
#include "mechanic_list_page.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;

// The whole company's board journal, newest first, narrowed by kind and by a search of numbers
// and texts; an entry opens its unit's page.
class MechanicRepairHistoryScreen final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        RepairHistoryList::Services list;
        ScreenNavigator &navigator;
        MechanicListPage::UnitScreen unitScreen;
    };

    MechanicRepairHistoryScreen(const AuthSession &session, Services services,
                                QWidget *parent = nullptr);

    [[nodiscard]] RepairHistoryList &list() const { return *m_list; }
    [[nodiscard]] MechanicListPage &page() const { return *m_page; }
    [[nodiscard]] QList<QAbstractButton *> filterChips() const;

    // Unit type label, internal number when set, entry type label.
    [[nodiscard]] static QString unitLine(const BoardJournalEntry &entry);
    // Odometer and litres when set; empty without either.
    [[nodiscard]] static QString measuresLine(const BoardJournalEntry &entry);

private:
    void redraw();
    [[nodiscard]] QWidget *cardOf(const BoardJournalEntry &entry);

    Services m_services;
    RepairHistoryList *m_list;
    MechanicListPage *m_page;
    QButtonGroup *m_filters;
};
