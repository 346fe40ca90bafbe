#pragma once

#include "core/maintenance/mechanic_lists.h"
#include "mechanic_list_page.h"

#include <QWidget>

// The company's trucks and chassis with their open reports, searchable by number; a unit opens
// its page, and the list is read again when that page closes.
class MechanicFleetScreen final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        MechanicFleetList::Services list;
        ScreenNavigator &navigator;
        MechanicListPage::UnitScreen unitScreen;
    };

    MechanicFleetScreen(const AuthSession &session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] MechanicFleetList &list() const { return *m_list; }
    [[nodiscard]] MechanicListPage &page() const { return *m_page; }

    // The type label, and the open reports when there are any.
    [[nodiscard]] static QString subtitle(const FleetUnitRef &unit);

private:
    void redraw();
    [[nodiscard]] QWidget *rowOf(const FleetUnitRef &unit);

    Services m_services;
    MechanicFleetList *m_list;
    MechanicListPage *m_page;
};
