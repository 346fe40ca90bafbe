/*
 * Decides for each line whether it is written now or held back and counted. pass() first collects
 * the ended runs of other lines, then handles the line itself. m_seen keeps when a line was last
 * written, and m_counting lists a line exactly while its heldBack is above zero; both must change
 * together.
 */
#include "log_repeats.h"

using namespace Qt::StringLiterals;

namespace {

// How many distinct lines are remembered before the quiet ones are forgotten.
constexpr qsizetype rememberedLines = 512;

QString clockTime(const QDateTime &at)
{
    return at.toString(u"hh:mm:ss"_s);
}

} // namespace

LogRepeats::LogRepeats(std::chrono::seconds quiet)
    : m_quiet(quiet)
{
}

QStringList LogRepeats::pass(const QString &line, const QDateTime &at)
{
    QStringList written = endedRuns(line, at);
    const auto seen = m_seen.find(line);
    if (seen != m_seen.end() && !isQuietOver(*seen, at)) {
        if (seen->heldBack++ == 0)
            m_counting.append(line);
        seen->lastHeldBackAt = at;
        return written;
    }
    QString text = line;
    if (seen != m_seen.end() && seen->heldBack > 0) {
        text += u" (repeated %1× since %2)"_s.arg(seen->heldBack).arg(clockTime(seen->writtenAt));
        m_counting.removeOne(line);
    }
    if (seen == m_seen.end() && m_seen.size() >= rememberedLines)
        forgetQuietLines(at);
    m_seen.insert(line, {.writtenAt = at, .heldBack = 0, .lastHeldBackAt = {}});
    written.append(text);
    return written;
}

bool LogRepeats::isQuietOver(const Seen &seen, const QDateTime &at) const
{
    // Held-back repeats do not move writtenAt: with five minutes, a line written at 10:00:00 is
    // held back at 10:04:59 and written again at 10:05:00.
    return seen.writtenAt.addSecs(m_quiet.count()) <= at;
}

QStringList LogRepeats::endedRuns(const QString &line, const QDateTime &at)
{
    QStringList counts;
    m_counting.removeIf([&](const QString &counted) {
        Seen &seen = m_seen[counted];
        if (counted == line || !isQuietOver(seen, at))
            return false;
        counts.append(counted
                      + u" (repeated %1× from %2 to %3)"_s.arg(seen.heldBack)
                            .arg(clockTime(seen.writtenAt), clockTime(seen.lastHeldBackAt)));
        // writtenAt stays, so the line's next coming is written at once and without a count.
        seen.heldBack = 0;
        return true;
    });
    return counts;
}

void LogRepeats::forgetQuietLines(const QDateTime &at)
{
    m_seen.removeIf([this, &at](const auto &entry) { return isQuietOver(entry.value(), at); });
}
