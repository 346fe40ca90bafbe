#include "log_repeats.h"

using namespace Qt::StringLiterals;

namespace {

// How many distinct lines are remembered before the quiet ones are forgotten.
constexpr qsizetype rememberedLines = 512;

} // namespace

LogRepeats::LogRepeats(std::chrono::seconds quiet)
    : m_quiet(quiet)
{
}

std::optional<QString> LogRepeats::pass(const QString &line, const QDateTime &at)
{
    const auto seen = m_seen.find(line);
    if (seen != m_seen.end() && at < seen->writtenAt.addSecs(m_quiet.count())) {
        ++seen->heldBack;
        return std::nullopt;
    }
    QString written = line;
    if (seen != m_seen.end() && seen->heldBack > 0)
        written += u" (repeated %1× since %2)"_s.arg(seen->heldBack)
                       .arg(seen->writtenAt.toString(u"hh:mm:ss"_s));
    if (seen == m_seen.end() && m_seen.size() >= rememberedLines)
        forgetQuietLines(at);
    m_seen.insert(line, {.writtenAt = at, .heldBack = 0});
    return written;
}

void LogRepeats::forgetQuietLines(const QDateTime &at)
{
    m_seen.removeIf([this, &at](const auto &entry) {
        return entry.value().writtenAt.addSecs(m_quiet.count()) <= at;
    });
}
