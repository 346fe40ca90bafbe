#pragma once

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QObject>

#include <atomic>

struct HttpServerSettings;

// What the connections of every event loop hold together, so that no one client can take it
// all: the connections open, in all and from each address, and the bytes of the requests still
// arriving. Shared by the acceptor and the loops; safe on any thread.
class HttpCapacity final : public QObject
{
    Q_OBJECT
public:
    enum class Admission { Admitted, ServerFull, AddressFull };

    // Takes the limits from the settings.
    explicit HttpCapacity(const HttpServerSettings &settings, QObject *parent = nullptr);

    // Counts a new connection from the address in, unless the cap or the address's own limit
    // is reached.
    [[nodiscard]] Admission admit(const QHostAddress &address);
    // An admitted connection from the address closed.
    void release(const QHostAddress &address);
    // Whether the connections number more than three quarters of the cap, when idle ones are
    // closed sooner to keep room for new clients.
    [[nodiscard]] bool isCrowded() const;

    // Takes room for bytes of requests that have not arrived whole; false, taking none, when
    // they would pass the bound on what such requests may hold together.
    [[nodiscard]] bool holdRequestBytes(qint64 bytes);
    void releaseRequestBytes(qint64 bytes);

Q_SIGNALS:
    // The connections grew past three quarters of the cap.
    void becameCrowded();

private:
    const int m_maxConnections;
    const int m_maxPerAddress;
    const int m_crowdedFrom;
    const qint64 m_maxRequestBytes;
    QMutex m_mutex;
    QHash<QHostAddress, int> m_perAddress;
    std::atomic<int> m_open{0};
    std::atomic<qint64> m_requestBytes{0};
};
