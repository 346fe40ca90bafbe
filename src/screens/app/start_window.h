#pragma once

#include <QMainWindow>

class QLabel;

// The program's main window until the root screen takes its place. It shows what
// keeps the program from working as configured, if anything.
class StartWindow final : public QMainWindow
{
    Q_OBJECT
public:
    explicit StartWindow(const QStringList &startProblems, QWidget *parent = nullptr);

    [[nodiscard]] QString shownProblems() const;

private:
    QLabel *m_problems;
};
