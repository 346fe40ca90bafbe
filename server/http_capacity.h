#pragma once

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QObject>

#include <atomic>

struct HttpServerSettings;

// What the connections of every event loop hold together, so that no one client can take it
// all: the connections open, in all and from each address, and the bytes of the requests not
// yet answered. Shared by the acceptor and the loops; safe on any thread.
class HttpCapacity final : public QObject
{
    Q_OBJECT
public:
    enum class Admission { Admitted, ServerFull, AddressFull };

    // Room held for the bytes of requests, given back when it goes.
    class Hold
    {
    public:
        Hold(HttpCapacity *capacity, qint64 bytes);
        Hold(Hold &&other) noexcept;
        Hold &operator=(Hold &&other) noexcept;
        ~Hold();

        [[nodiscard]] qint64 bytes() const { return m_bytes; }
        // Takes more room; false, taking none, when it would pass the bound.
        [[nodiscard]] bool grow(qint64 bytes);
        // Hands the first bytes of what is held over to a hold of their own.
        [[nodiscard]] Hold split(qint64 bytes);

    private:
        HttpCapacity *m_capacity = nullptr;
        qint64 m_bytes = 0;
    };

    // Takes the limits from the settings.
    explicit HttpCapacity(const HttpServerSettings &settings, QObject *parent = nullptr);

    // Counts a new connection from the address in, unless the cap or the address's share is
    // reached: the per-address limit while the server is not crowded, then less and less as it
    // fills, down to one connection, so that the room left goes to many clients rather than a
    // few.
    [[nodiscard]] Admission admit(const QHostAddress &address);
    // An admitted connection from the address closed.
    void release(const QHostAddress &address);
    // Whether the connections number more than three quarters of the cap, when idle ones are
    // closed sooner to keep room for new clients.
    [[nodiscard]] bool isCrowded() const;
    // The bytes of the requests read and not answered yet.
    [[nodiscard]] qint64 heldRequestBytes() const;

    // Room for no bytes yet, to grow as a request arrives.
    [[nodiscard]] Hold hold() { return {this, 0}; }

Q_SIGNALS:
    // The connections grew past three quarters of the cap.
    void becameCrowded();

private:
    // Connections an address may hold with this many open in all.
    [[nodiscard]] int addressShare(int open) const;
    [[nodiscard]] bool holdRequestBytes(qint64 bytes);
    void releaseRequestBytes(qint64 bytes);

    const int m_maxConnections;
    const int m_maxPerAddress;
    const int m_crowdedFrom;
    const qint64 m_maxRequestBytes;
    QMutex m_mutex;
    QHash<QHostAddress, int> m_perAddress;
    std::atomic<int> m_open{0};
    std::atomic<qint64> m_requestBytes{0};
};
