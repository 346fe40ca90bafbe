#pragma once

#include <QWidget>

class QLabel;

// The pane of a mechanic's app that has no work of its own yet: its title and a note saying so.
class MechanicStubPane final : public QWidget
{
    Q_OBJECT

public:
    MechanicStubPane(const QString &title, const QString &message, QWidget *parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString message() const;

private:
    QLabel *m_title;
    QLabel *m_message;
};
