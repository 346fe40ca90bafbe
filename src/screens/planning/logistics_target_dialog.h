#pragma once

#include <QDialog>

#include <optional>

// The company a planner moves a driver to: one button per company the driver may go to, and
// "Скасувати".
class LogisticsTargetDialog final : public QDialog
{
    Q_OBJECT

public:
    // driverLine: who is moved and where he works now.
    LogisticsTargetDialog(const QString &driverLine, const QStringList &companies,
                          QWidget *parent = nullptr);

    // The company chosen; none when cancelled.
    [[nodiscard]] std::optional<QString> answer() const { return m_answer; }

private:
    std::optional<QString> m_answer;
};
