#include "process_stats.h"

#include <QFile>
#include <QStringList>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

std::optional<std::chrono::milliseconds> ProcessStats::sinceProcessStart()
{
#ifndef Q_OS_LINUX
    return std::nullopt;
#else
    // /proc/self/stat: the command name in parentheses may hold blanks, so the fields are
    // counted after its closing parenthesis; the 22nd field is the start time in clock ticks
    // since boot, and /proc/uptime the seconds since boot.
    const QByteArray stat = readProcFile(u"/proc/self/stat"_s);
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const QList<QByteArray> uptime = readProcFile(u"/proc/uptime"_s).split(' ');
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    constexpr qsizetype startTimeField = 22 - 3; // fields 1 and 2 precede the parenthesis
    if (fields.size() <= startTimeField || uptime.isEmpty() || ticksPerSecond <= 0)
        return std::nullopt;
    bool startRead = false;
    bool uptimeRead = false;
    const double startedAt = fields.at(startTimeField).toDouble(&startRead) / ticksPerSecond;
    const double now = uptime.first().toDouble(&uptimeRead);
    if (!startRead || !uptimeRead)
        return std::nullopt;
    return std::chrono::milliseconds(qRound64((now - startedAt) * 1000));
#endif
}

std::optional<long> ProcessStats::residentKiB()
{
    const QList<QByteArray> lines = readProcFile(u"/proc/self/status"_s).split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("VmRSS:"))
            continue;
        bool read = false;
        const long kib = line.mid(6).trimmed().split(' ').first().toLong(&read);
        return read ? std::optional<long>(kib) : std::nullopt;
    }
    return std::nullopt;
}
