/*
 * Keeps count of open connections, in all and per address, and of the bytes of unanswered
 * requests. Each successful admit needs one later release with the same address. The mutex keeps
 * the map and the total in step; the total is also atomic, so isCrowded reads it without locking.
 * The bytes need only an atomic counter, drawn on and given back through Hold.
 */
#include "http_capacity.h"

#include "http_connection.h"

#include <algorithm>
#include <utility>

HttpCapacity::HttpCapacity(const HttpServerSettings &settings, QObject *parent)
    : QObject(parent)
    , m_maxConnections(settings.maxConnections)
    , m_maxPerAddress(settings.maxConnectionsPerAddress)
    , m_crowdedFrom(settings.maxConnections * 3 / 4)
    , m_maxRequestBytes(settings.maxUnfinishedRequestBytes)
{
}

int HttpCapacity::addressShare(int open) const
{
    if (open <= m_crowdedFrom)
        return m_maxPerAddress;
    const qint64 left = m_maxConnections - open;
    // With a cap of 1000 and 32 per address, at 875 open this gives 32 * 125 / 250 = 16; at 999
    // the division gives 0, raised to 1.
    return int(std::max<qint64>(1, m_maxPerAddress * left / (m_maxConnections - m_crowdedFrom)));
}

HttpCapacity::Admission HttpCapacity::admit(const QHostAddress &address)
{
    bool crowdedNow = false;
    {
        const QMutexLocker lock(&m_mutex);
        const int open = m_open.load(std::memory_order_relaxed);
        if (open >= m_maxConnections)
            return Admission::ServerFull;
        const auto known = m_perAddress.constFind(address);
        if (known != m_perAddress.cend() && *known >= addressShare(open))
            return Admission::AddressFull;
        int &fromAddress = m_perAddress[address];
        ++fromAddress;
        m_open.store(open + 1, std::memory_order_relaxed);
        // True only for the step across the threshold, such as 750 to 751.
        crowdedNow = open + 1 > m_crowdedFrom && open <= m_crowdedFrom;
    }
    // Emitted after unlocking, since a directly connected slot that reached release would deadlock
    // on this non-recursive mutex.
    if (crowdedNow)
        Q_EMIT becameCrowded();
    return Admission::Admitted;
}

void HttpCapacity::release(const QHostAddress &address)
{
    const QMutexLocker lock(&m_mutex);
    const auto fromAddress = m_perAddress.find(address);
    if (fromAddress == m_perAddress.end())
        return;
    if (--*fromAddress == 0)
        m_perAddress.erase(fromAddress);
    m_open.fetch_sub(1, std::memory_order_relaxed);
}

bool HttpCapacity::isCrowded() const
{
    return m_open.load(std::memory_order_relaxed) > m_crowdedFrom;
}

qint64 HttpCapacity::heldRequestBytes() const
{
    return m_requestBytes.load(std::memory_order_relaxed);
}

bool HttpCapacity::holdRequestBytes(qint64 bytes)
{
    // Adding before checking keeps two threads from both taking the last room.
    if (m_requestBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes <= m_maxRequestBytes)
        return true;
    m_requestBytes.fetch_sub(bytes, std::memory_order_relaxed);
    return false;
}

void HttpCapacity::releaseRequestBytes(qint64 bytes)
{
    m_requestBytes.fetch_sub(bytes, std::memory_order_relaxed);
}

HttpCapacity::Hold::Hold(HttpCapacity *capacity, qint64 bytes)
    : m_capacity(capacity)
    , m_bytes(bytes)
{
}

// The source is left without a capacity, so its destructor gives nothing back.
HttpCapacity::Hold::Hold(Hold &&other) noexcept
    : m_capacity(std::exchange(other.m_capacity, nullptr))
    , m_bytes(std::exchange(other.m_bytes, 0))
{
}

HttpCapacity::Hold &HttpCapacity::Hold::operator=(Hold &&other) noexcept
{
    if (this != &other) {
        if (m_capacity)
            m_capacity->releaseRequestBytes(m_bytes);
        m_capacity = std::exchange(other.m_capacity, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

HttpCapacity::Hold::~Hold()
{
    if (m_capacity)
        m_capacity->releaseRequestBytes(m_bytes);
}

// Not for a moved-from hold, whose capacity is null.
bool HttpCapacity::Hold::grow(qint64 bytes)
{
    if (!m_capacity->holdRequestBytes(bytes))
        return false;
    m_bytes += bytes;
    return true;
}

HttpCapacity::Hold HttpCapacity::Hold::split(qint64 bytes)
{
    // The shared total stays the same; bytes must not exceed what is held here.
    m_bytes -= bytes;
    return {m_capacity, bytes};
}
