#pragma once

#include "core/models/gates/gate_definition.h"

#include <QFrame>
#include <QList>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The map administration's table of pins, 340 pixels wide at the map's right: a search, one row
// per listed pin, and the pin actions, which act on the selected row. One row of actions serves
// every pin, so that thousands of pins list without a widget each.
class MapAdminPointsPanel final : public QFrame
{
    Q_OBJECT

public:
    enum class Action { addFirm, instructions, showOnMap, edit, remove };

    static constexpr int panelWidth = 340;

    explicit MapAdminPointsPanel(QWidget *parent = nullptr);

    void showPins(const QList<GateDefinition> &pins, const std::optional<QString> &selectedGateId);

    [[nodiscard]] QLineEdit *searchField() const { return m_search; }
    [[nodiscard]] QListWidget *list() const { return m_list; }
    [[nodiscard]] QLabel *header() const { return m_header; }
    [[nodiscard]] QPushButton *actionButton(Action action) const;

Q_SIGNALS:
    void closeRequested();
    void queryChanged(const QString &query);
    void pinChosen(const QString &gateId);
    void actionChosen(MapAdminPointsPanel::Action action, const QString &gateId);

private:
    void showSelected();

    QLabel *m_header;
    QLineEdit *m_search;
    QListWidget *m_list;
    QLabel *m_empty;
    QList<QPushButton *> m_actions;
    QList<GateDefinition> m_pins;
    std::optional<QString> m_selected;
};
