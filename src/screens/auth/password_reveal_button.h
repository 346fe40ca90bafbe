#pragma once

#include <QToolButton>

class QLineEdit;

// The eye button at the end of password fields: it shows or hides what they hold, all at once
// (the crossed eye while hidden). Fields start hidden.
class PasswordRevealButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit PasswordRevealButton(QList<QLineEdit *> fields, QWidget *parent = nullptr);

    [[nodiscard]] bool isHiding() const { return m_hiding; }
    void setHiding(bool hiding);

private:
    QList<QLineEdit *> m_fields;
    bool m_hiding = true;
};
