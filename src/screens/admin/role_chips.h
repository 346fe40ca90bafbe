#pragma once

#include <QStringList>
#include <QWidget>

class QPushButton;

// One chip per assignable role, labelled by the role's name and checked while the role is among
// the chosen ones; a tap asks to add or remove its role.
class RoleChips final : public QWidget
{
    Q_OBJECT

public:
    explicit RoleChips(QWidget *parent = nullptr);

    void showChosen(const QStringList &roles);
    [[nodiscard]] QPushButton *chipOf(const QString &role) const;

Q_SIGNALS:
    void toggled(const QString &role);

private:
    QList<QPushButton *> m_chips;
};
