#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

// The question before a planner moves a driver to another logistics company: what the move
// means mid-shift, or simply whether to move him. A click beside it does not close it.
class LogisticsSwitchDialog final : public QDialog
{
    Q_OBJECT

public:
    LogisticsSwitchDialog(const QString &fromCompany, bool midShift, const QString &toCompany,
                          QWidget *parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }

    // True only when the user confirms.
    static QCoro::Task<bool> confirm(QWidget *parent, QString fromCompany, bool midShift,
                                     QString toCompany);

private:
    QString m_text;
};
