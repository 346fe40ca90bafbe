/*
 * Starts and removes a PostgreSQL cluster through a script, reads a child process's figures from
 * /proc, and times out blocking HTTP exchanges over a raw socket. The three classes share no
 * members. Cluster passes its folder on through the environment, so ensure() has to come before
 * whatever reads TRABBET_TEST_PG_DIR. ChildProcess keeps just a pid and reads /proc anew at each
 * call, giving 0 for what it can't read. PlainHttpConnection connects in its constructor and
 * reports a failure there as status 0 from exchange().
 */
#include "bench_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

bool Cluster::ensure()
{
    if (!qEnvironmentVariableIsEmpty("TRABBET_TEST_PG_DIR"))
        return true;
    m_ownFolder = std::make_unique<QTemporaryDir>();
    m_script = qEnvironmentVariable("TRABBET_SOURCE_DIR") + u"/scripts/pg-cluster"_s;
    // A failed start leaves m_ownFolder set, so the destructor still runs the script's remove.
    if (!run({u"start"_s, m_ownFolder->path(), u"--fast"_s}))
        return false;
    qputenv("TRABBET_TEST_PG_DIR", m_ownFolder->path().toUtf8());
    return true;
}

Cluster::~Cluster()
{
    // Runs before the members are destroyed, so the folder still exists for the script. A cluster
    // named from outside leaves m_ownFolder null and is not touched.
    if (m_ownFolder)
        run({u"remove"_s, m_ownFolder->path()});
}

bool Cluster::run(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(m_script, arguments);
    return process.waitForFinished(120000) && process.exitCode() == 0;
}

std::optional<ChildProcess> ChildProcess::named(const QByteArray &name)
{
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...".
        const QByteArray text = stat.readAll();
        // The name may itself hold spaces or parentheses, so the last ')' ends it. In "812
        // (trabbet-server) S 700 ..." the text from nameEnd + 2 is "S 700 ...", whose field 1 is
        // the parent, 700. Linux cuts this name to 15 characters, so a longer one would not match.
        const qsizetype nameEnd = text.lastIndexOf(')');
        const QByteArray comm = text.mid(text.indexOf('(') + 1, nameEnd - text.indexOf('(') - 1);
        if (comm == name && text.mid(nameEnd + 2).split(' ').value(1) == self.toLatin1())
            return ChildProcess(entry);
    }
    return std::nullopt;
}

std::chrono::nanoseconds ChildProcess::cpuUsed() const
{
    qint64 nanos = 0;
    const QString tasks = u"/proc/"_s + m_pid + u"/task"_s;
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + u'/' + task + u"/schedstat"_s);
        // The first field is the thread's time on a processor in nanoseconds. The sum covers the
        // threads listed at this call.
        if (schedstat.open(QIODevice::ReadOnly))
            nanos += schedstat.readAll().split(' ').value(0).toLongLong();
    }
    return std::chrono::nanoseconds(nanos);
}

qint64 ChildProcess::residentBytes() const
{
    return statusBytes("VmRSS:");
}

qint64 ChildProcess::peakResidentBytes() const
{
    return statusBytes("VmHWM:");
}

int ChildProcess::openSockets() const
{
    const QDir descriptors(u"/proc/"_s + m_pid + u"/fd"_s);
    // Socket links point to no real file, and QDir lists such broken links under System.
    const QStringList entries = descriptors.entryList(QDir::Files | QDir::System);
    return int(std::count_if(entries.cbegin(), entries.cend(), [&descriptors](const QString &fd) {
        return QFile::symLinkTarget(descriptors.filePath(fd)).contains(u"socket:"_s);
    }));
}

qint64 ChildProcess::statusBytes(const QByteArray &field) const
{
    QFile status(u"/proc/"_s + m_pid + u"/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // "VmRSS:     12345 kB".
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The field includes its colon; 12345 kB gives 12345 * 1024 = 12641280 bytes.
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

PlainHttpConnection::PlainHttpConnection(quint16 port, quint32 from, std::chrono::seconds patience)
    : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // The port stays 0, so the system picks a free one.
    local.sin_addr.s_addr = htonl(from);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(loopback);
    const int noDelay = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    // An answer that never comes fails the request instead of hanging it.
    const timeval wait{time_t(patience.count()), 0};
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    // The timeouts are set before this, so on Linux the send timeout bounds connect() too.
    m_connected = ::bind(m_socket, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0
        && ::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

PlainHttpConnection::~PlainHttpConnection()
{
    ::close(m_socket);
}

int PlainHttpConnection::exchange(const QByteArray &request)
{
    // A server that refuses a request may answer and close before it has all of it: what is left
    // unsent then fails without a signal, and the answer is read all the same.
    if (!m_connected)
        return 0;
    ::send(m_socket, request.constData(), request.size(), MSG_NOSIGNAL);
    m_received.clear();
    qsizetype headEnd = -1;
    qint64 length = 0;
    for (;;) {
        if (headEnd < 0) {
            headEnd = m_received.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                const QByteArray head = m_received.left(headEnd).toLower();
                const qsizetype at = head.indexOf("content-length:");
                // Without this header the body counts as empty and the answer ends with its head.
                length = at < 0
                    ? 0
                    : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            }
        }
        // With the head ending at 120 and a length of 30, 154 bytes are needed. In "HTTP/1.1 200
        // OK" the status starts at index 9.
        if (headEnd >= 0 && m_received.size() >= headEnd + 4 + length)
            return m_received.mid(9, 3).toInt();
        char chunk[65536];
        const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, 0);
        // Zero means the server closed, a negative value an error or timeout; a partial answer is
        // dropped.
        if (got <= 0)
            return 0;
        m_received.append(chunk, got);
    }
}
