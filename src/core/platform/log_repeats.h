#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>

// Lines that come again and again (a timeout every few seconds, a warning per frame) would bury
// the log: the first is written, the same line is then held back and counted for a quiet
// period, and the first written after it says how many were held back since the one before.
// A line that stops coming is not left uncounted: once its quiet period is over, the next line
// passed brings its count.
class LogRepeats
{
public:
    static constexpr std::chrono::minutes defaultQuiet{5};

    explicit LogRepeats(std::chrono::seconds quiet = defaultQuiet);

    // The texts to write for the line at that time: the counts of runs of other lines that have
    // ended, then the line itself unless it is held back.
    [[nodiscard]] QStringList pass(const QString &line, const QDateTime &at);

private:
    struct Seen
    {
        QDateTime writtenAt;
        int heldBack = 0;
        QDateTime lastHeldBackAt;
    };

    [[nodiscard]] bool isQuietOver(const Seen &seen, const QDateTime &at) const;
    // The counts of the lines but `line` held back until their quiet period ended.
    [[nodiscard]] QStringList endedRuns(const QString &line, const QDateTime &at);
    // Forgets the lines whose quiet period is over, so that one-off lines do not pile up.
    void forgetQuietLines(const QDateTime &at);

    std::chrono::seconds m_quiet;
    QHash<QString, Seen> m_seen;
    // The lines with repeats held back, in the order their first was.
    QStringList m_counting;
};
