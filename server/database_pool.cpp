/*
 * Hands connections to coroutines: run() awaits a ConnectionRequest, which takes a ready
 * connection on the spot or joins m_waiters, then executes and releases. A release, a new
 * connection and a share given back on another loop all lead to serveWaiters(), which pairs ready
 * connections with requests that admit() accepts. Connection signals drive the reopening through
 * each slot's timer. The state has no lock, so the shares reach it by queued call on the pool's
 * own thread.
 */
#include "database_pool.h"

#include "database_shares.h"
#include "server_logging.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds firstRetry{250};
constexpr std::chrono::milliseconds longestRetry{4000};

} // namespace

bool DatabasePool::ConnectionRequest::await_ready()
{
    // Readiness is tested before admit(), because admit() counts: the other way round a user would
    // be charged for a connection he never got.
    PgConnection *const ready = pool->takeReady();
    if (ready && pool->admit(user)) {
        granted = ready;
        return true;
    }
    // With the database unreachable the coroutine goes on without suspending, granted still null,
    // which callers take as failure.
    return pool->isUnreachable();
}

void DatabasePool::ConnectionRequest::await_suspend(std::coroutine_handle<> handle)
{
    waiting = handle;
    // The line keeps a bare pointer; it holds because the request lives in the frame of the
    // coroutine suspended here.
    pool->m_waiters.push_back(this);
}

DatabasePool::DatabasePool(const DatabaseSettings &settings, int size, DatabaseShares *shares,
                           QObject *parent)
    : QObject(parent)
    , m_shares(shares)
{
    for (int i = 0; i < std::max(1, size); ++i) {
        // Each slot has its own allocation, so the pointer captured below stays good as the vector
        // grows.
        auto slot = std::make_unique<Slot>();
        Slot *const s = slot.get();
        s->connection = new PgConnection(settings, this);
        s->retry.setSingleShot(true);
        connect(&s->retry, &QTimer::timeout, s->connection, &PgConnection::open);
        connect(s->connection, &PgConnection::connected, this, [this, s] { onConnected(s); });
        connect(s->connection, &PgConnection::connectFailed, this,
                [this, s] { onConnectFailed(s); });
        connect(s->connection, &PgConnection::lost, this, [this, s] { onLost(s); });
        m_slots.push_back(std::move(slot));
    }
}

DatabasePool::~DatabasePool()
{
    if (m_shares)
        m_shares->forget(this);
}

QCoro::Task<bool> DatabasePool::open()
{
    for (const auto &slot : m_slots)
        slot->connection->open();
    ConnectionRequest first{this, {}};
    PgConnection *const connection = co_await first;
    if (!connection)
        co_return false;
    // The connection was awaited only as a sign of life and not used, so it is offered to requests
    // that queued meanwhile.
    serveWaiters();
    co_return true;
}

PgConnection *DatabasePool::takeReady() const
{
    // A granted connection can still read Ready until its request resumes, so m_granted keeps it
    // from being given twice.
    for (const auto &slot : m_slots) {
        if (slot->connection->state() == PgConnection::State::Ready
            && !m_granted.contains(slot->connection))
            return slot->connection;
    }
    return nullptr;
}

bool DatabasePool::isUnreachable() const
{
    return std::all_of(m_slots.cbegin(), m_slots.cend(), [](const auto &slot) {
        return slot->connection->state() == PgConnection::State::Disconnected;
    });
}

int DatabasePool::retryAfterSeconds() const
{
    // With 250 ms left this gives 1 second and with 2300 ms 3; without a running timer it gives 4.
    int soonest = int(longestRetry.count());
    for (const auto &slot : m_slots) {
        if (slot->retry.isActive())
            soonest = std::min(soonest, slot->retry.remainingTime());
    }
    return std::max(1, int(std::ceil(soonest / 1000.0)));
}

// The server's own statements (no user) are bounded by nothing. A pool of one connection
// cannot keep one for others.
bool DatabasePool::admit(const QString &user)
{
    if (user.isEmpty())
        return true;
    int &heldHere = m_heldHere[user];
    // In a pool of 4 a user holding 2 may take a third, but not a fourth. That refusal skips the
    // shares and registers nothing there; this pool's own release() looks at the line again.
    const bool wouldHoldAll = m_slots.size() > 1 && heldHere + 1 >= int(m_slots.size());
    if (wouldHoldAll || (m_shares && !m_shares->take(user, this))) {
        // The lookup above may have created an entry; dropping it keeps the hash to users who hold
        // something.
        if (heldHere == 0)
            m_heldHere.remove(user);
        return false;
    }
    ++heldHere;
    return true;
}

void DatabasePool::release(const QString &user)
{
    if (!user.isEmpty()) {
        if (--m_heldHere[user] <= 0)
            m_heldHere.remove(user);
        if (m_shares)
            m_shares->release(user);
    }
    serveWaiters();
}

// Free connections go to the first requests in line whose users may take one more. A request
// resumes on the next turn of the event loop, so that answers do not nest on the stack.
void DatabasePool::serveWaiters()
{
    while (!m_waiters.empty()) {
        PgConnection *const connection = takeReady();
        if (!connection)
            return;
        // Requests of users at their limit are passed over and keep their place. admit() counts
        // only the one it accepts, where the search stops.
        const auto admitted
            = std::find_if(m_waiters.begin(), m_waiters.end(),
                           [this](const auto *waiter) { return admit(waiter->user); });
        if (admitted == m_waiters.end())
            return;
        ConnectionRequest *const waiter = *admitted;
        m_waiters.erase(admitted);
        waiter->granted = connection;
        m_granted.append(connection);
        QMetaObject::invokeMethod(
            this,
            [this, waiter] {
                m_granted.removeOne(waiter->granted);
                waiter->waiting.resume();
            },
            Qt::QueuedConnection);
    }
}

// Every request in line learns that the database is unreachable.
void DatabasePool::answerWaiters()
{
    while (!m_waiters.empty()) {
        ConnectionRequest *const waiter = m_waiters.front();
        m_waiters.pop_front();
        QMetaObject::invokeMethod(
            this, [waiter] { waiter->waiting.resume(); }, Qt::QueuedConnection);
    }
}

void DatabasePool::onConnected(Slot *slot)
{
    if (slot->backoff.count() > 0)
        qCInfo(lcServer).noquote() << "[Server] database reachable again";
    slot->backoff = {};
    serveWaiters();
}

void DatabasePool::onConnectFailed(Slot *slot)
{
    m_lastError = slot->connection->lastError();
    // From zero the waits run 250, 500, 1000, 2000 and then 4000 ms.
    slot->backoff = std::clamp(slot->backoff * 2, firstRetry, longestRetry);
    slot->retry.start(slot->backoff);
    qCWarning(lcServer).noquote() << "[Server] database unreachable:"
                                  << m_lastError.section(u'\n', 0, 0);
    // While another slot is ready or still connecting, waiting requests may yet be served and stay
    // in line.
    if (isUnreachable())
        answerWaiters();
}

void DatabasePool::onLost(Slot *slot)
{
    qCWarning(lcServer).noquote() << "[Server] database connection lost; reconnecting";
    // Right away (a restarted database is usually back already), once the request that met
    // the loss has unwound.
    QMetaObject::invokeMethod(slot->connection, &PgConnection::open, Qt::QueuedConnection);
}

DatabaseResult DatabasePool::unreachable() const
{
    return DatabaseResult::failure({{}, u"the database cannot be reached"_s, m_lastError, {}});
}

QCoro::Task<DatabaseResult> DatabasePool::run(DatabaseRequest request)
{
    // A request that reached no database (its connection had just broken) tries another.
    for (std::size_t attempt = 0; attempt <= m_slots.size(); ++attempt) {
        ConnectionRequest wanted{this, request.user};
        PgConnection *const connection = co_await wanted;
        if (!connection)
            co_return unreachable();
        // A grant resumes through the event loop, and the connection may have broken in between.
        if (connection->state() != PgConnection::State::Ready) {
            release(request.user);
            continue;
        }
        auto executing = connection->execute(request);
        DatabaseResult result = co_await executing;
        release(request.user);
        if (result.sent)
            co_return result;
    }
    co_return unreachable();
}
