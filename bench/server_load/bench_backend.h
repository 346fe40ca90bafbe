#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

// What the load programs of the local backend share: the PostgreSQL cluster they run on, the
// server process they look at, and a plain client connection.

// The cluster a program uses; started here when the tests' one is not named, and removed with
// its files at the end (they may live outside the temporary folder, see scripts/pg-cluster).
class Cluster
{
public:
    bool ensure();
    ~Cluster();

private:
    bool run(const QStringList &arguments);

    std::unique_ptr<QTemporaryDir> m_ownFolder;
    QString m_script;
};

// A child process of this one, as /proc shows it.
class ChildProcess
{
public:
    // The child that runs the named program; none when there is none.
    static std::optional<ChildProcess> named(const QByteArray &name);

    // The processor time it has used, all its threads together.
    [[nodiscard]] std::chrono::nanoseconds cpuUsed() const;
    // Its resident memory now, and the most it has held since it started, in bytes.
    [[nodiscard]] qint64 residentBytes() const;
    [[nodiscard]] qint64 peakResidentBytes() const;
    // The sockets it has open.
    [[nodiscard]] int openSockets() const;

private:
    explicit ChildProcess(QString pid)
        : m_pid(std::move(pid))
    {
    }
    [[nodiscard]] qint64 statusBytes(const QByteArray &field) const;

    QString m_pid;
};

// A keep-alive HTTP/1.1 connection on a plain blocking socket that sends prepared requests,
// from the given loopback address (host order; any of 127.0.0.0/8 reaches a server on
// loopback).
class PlainHttpConnection
{
public:
    static constexpr quint32 loopback = 0x7f000001;

    explicit PlainHttpConnection(quint16 port, quint32 from = loopback,
                                 std::chrono::seconds patience = std::chrono::seconds(10));
    ~PlainHttpConnection();
    PlainHttpConnection(const PlainHttpConnection &) = delete;
    PlainHttpConnection &operator=(const PlainHttpConnection &) = delete;

    // Sends the request and reads the whole answer: its status, or 0 when the connection failed,
    // closed or took longer than its patience.
    int exchange(const QByteArray &request);

private:
    int m_socket;
    bool m_connected = false;
    QByteArray m_received;
};
