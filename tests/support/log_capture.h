#pragma once

#include <QStringList>
#include <QtGlobal>

// Records every log line while it lives (debug lines of the program's categories included),
// so tests can check what was, and what was not, logged.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    [[nodiscard]] const QStringList &lines() const;
    // Lines that start with the given text.
    [[nodiscard]] QStringList linesStartingWith(const QString &prefix) const;
    void clear();

private:
    QtMessageHandler m_previous;
};
