#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

// The bytes the objects of the storage hold, per company and per user who uploaded them, and
// the bounds on both: so that one user, or one company, cannot fill the storage's disk. A user
// is a phone within a company: an account of another company with the same phone has bytes of
// its own. Safe on any thread.
class StorageQuota
{
public:
    struct Limits
    {
        qint64 perCompany = 4LL * 1024 * 1024 * 1024;
        qint64 perUser = 256LL * 1024 * 1024;
    };

    // Whose bytes an object holds: its company and its uploader (empty when a service uploaded
    // it, or it was stored before uploaders were recorded).
    struct Owner
    {
        QString company;
        QString user;
    };

    // Which bound a change would pass.
    enum class Exceeded { nothing, company, user };

    explicit StorageQuota(Limits limits);

    [[nodiscard]] const Limits &limits() const { return m_limits; }

    // Counts an object that is there already (found when the storage starts).
    void count(const Owner &owner, qint64 bytes);
    // An object of the owner is to hold the bytes in place of the freed ones of the object it
    // replaces (freedBytes 0: none): counted at once, unless that passes the owner's company's
    // or user's bound, which it names, counting nothing.
    [[nodiscard]] Exceeded take(const Owner &owner, qint64 bytes, const Owner &freed,
                                qint64 freedBytes);
    // An object of the owner no longer holds the bytes.
    void release(const Owner &owner, qint64 bytes);

private:
    void add(const Owner &owner, qint64 bytes);
    [[nodiscard]] static QString userKey(const Owner &owner);

    const Limits m_limits;
    QMutex m_mutex;
    QHash<QString, qint64> m_companyBytes;
    QHash<QString, qint64> m_userBytes;
};
