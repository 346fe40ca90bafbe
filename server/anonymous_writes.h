#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <chrono>
#include <optional>

// What an address may write without signing in. The anonymous key ships inside the program, so
// anyone may write with it: each address has a budget of writes that refills over time (a
// burst at once, then one per interval), and each write a bound on its size. The event loops
// of the server share one budget per address. Safe on any thread.
class AnonymousWrites
{
public:
    struct Limits
    {
        qint64 maxBodyBytes = 16LL * 1024;
        int burst = 20;
        std::chrono::milliseconds refillEvery{3000};
    };

    explicit AnonymousWrites(Limits limits);

    [[nodiscard]] const Limits &limits() const { return m_limits; }

    // Takes one write of the address at the time given: none when its budget allows it, else
    // how long until it does (nothing taken).
    [[nodiscard]] std::optional<std::chrono::milliseconds> take(const QString &address,
                                                                std::chrono::milliseconds now);

private:
    void forgetIdleAddresses(std::chrono::milliseconds now);

    const Limits m_limits;
    QMutex m_mutex;
    // Per address, when its budget is whole again (Unix time in milliseconds); an address whose
    // budget is whole needs no entry.
    QHash<QString, qint64> m_wholeAt;
};
