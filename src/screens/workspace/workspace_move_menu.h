#pragma once

#include <QDialog>

class QPushButton;

// The sheet of moves for one tile of the workspace grid: up, down, left, right, a screen back,
// a screen on, to the start. A move closes the sheet and asks for the place it leads to;
// moves that would leave the list are disabled.
class WorkspaceMoveMenu final : public QDialog
{
    Q_OBJECT

public:
    // index of the tile among count tiles; pageSize: the tiles of one row.
    WorkspaceMoveMenu(int index, int count, int pageSize, QWidget *parent = nullptr);

    [[nodiscard]] QPushButton *action(const QString &label) const;
    [[nodiscard]] QList<QPushButton *> actions() const { return m_actions; }

Q_SIGNALS:
    // The place the tile is to go to.
    void moveChosen(int from, int to);

private:
    void addAction(const QString &label, std::optional<int> target);

    int m_index;
    QList<QPushButton *> m_actions;
};
