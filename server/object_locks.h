#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

// A lock for each name in use, made when the first user asks for it and dropped when the last
// one is done: work under one name waits only for other work under the same name. Safe on any
// thread.
class ObjectLocks
{
    struct Entry
    {
        QMutex mutex;
        int users = 0;
    };

public:
    // Holds the lock of a name until it goes.
    class Locker
    {
    public:
        Locker(ObjectLocks &locks, QString name);
        Locker(const Locker &) = delete;
        Locker &operator=(const Locker &) = delete;
        ~Locker();

    private:
        ObjectLocks &m_locks;
        QString m_name;
        Entry *m_entry;
    };

private:
    [[nodiscard]] Entry *use(const QString &name);
    void release(const QString &name);

    QMutex m_mutex;
    QHash<QString, std::shared_ptr<Entry>> m_entries;
};
