#include "http_capacity.h"

#include "http_connection.h"

HttpCapacity::HttpCapacity(const HttpServerSettings &settings, QObject *parent)
    : QObject(parent)
    , m_maxConnections(settings.maxConnections)
    , m_maxPerAddress(settings.maxConnectionsPerAddress)
    , m_crowdedFrom(settings.maxConnections * 3 / 4)
    , m_maxRequestBytes(settings.maxUnfinishedRequestBytes)
{
}

HttpCapacity::Admission HttpCapacity::admit(const QHostAddress &address)
{
    bool crowdedNow = false;
    {
        const QMutexLocker lock(&m_mutex);
        const int open = m_open.load(std::memory_order_relaxed);
        if (open >= m_maxConnections)
            return Admission::ServerFull;
        int &fromAddress = m_perAddress[address];
        if (fromAddress >= m_maxPerAddress)
            return Admission::AddressFull;
        ++fromAddress;
        m_open.store(open + 1, std::memory_order_relaxed);
        crowdedNow = open + 1 > m_crowdedFrom && open <= m_crowdedFrom;
    }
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

bool HttpCapacity::holdRequestBytes(qint64 bytes)
{
    if (m_requestBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes <= m_maxRequestBytes)
        return true;
    m_requestBytes.fetch_sub(bytes, std::memory_order_relaxed);
    return false;
}

void HttpCapacity::releaseRequestBytes(qint64 bytes)
{
    m_requestBytes.fetch_sub(bytes, std::memory_order_relaxed);
}
