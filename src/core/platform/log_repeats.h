#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

// Lines that come again and again (a timeout every few seconds, a warning per frame) would bury
// the log: the first is written, the same line is then held back and counted for a quiet
// period, and the first written after it says how many were held back since the one before.
class LogRepeats
{
public:
    static constexpr std::chrono::minutes defaultQuiet{5};

    explicit LogRepeats(std::chrono::seconds quiet = defaultQuiet);

    // The text to write for the line at that time, or nothing while it is held back.
    [[nodiscard]] std::optional<QString> pass(const QString &line, const QDateTime &at);

private:
    struct Seen
    {
        QDateTime writtenAt;
        int heldBack = 0;
    };

    // Forgets the lines whose quiet period is over, so that one-off lines do not pile up.
    void forgetQuietLines(const QDateTime &at);

    std::chrono::seconds m_quiet;
    QHash<QString, Seen> m_seen;
};
