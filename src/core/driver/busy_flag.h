#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

// A busy flag held by the frame of a coroutine: set when the frame takes it, cleared when the
// frame hands it back or ends, also when the frame unwinds because an owner along its chain went
// away meanwhile. The flag is reached only while `owner` lives, which keeps what the setter
// touches alive (the object whose state the flag is, or one it owns).
class BusyFlag
{
public:
    using Setter = std::function<void(bool busy)>;

    BusyFlag(QObject *owner, Setter set)
        : m_owner(owner)
        , m_set(std::move(set))
    {
        hold();
    }
    ~BusyFlag() { release(); }
    BusyFlag(const BusyFlag &) = delete;
    BusyFlag &operator=(const BusyFlag &) = delete;

    // Sets the flag again after it was handed back.
    void hold()
    {
        m_set(true);
        m_held = true;
    }
    // Clears the flag now; nothing more at the frame's end.
    void release()
    {
        if (m_held && m_owner)
            m_set(false);
        m_held = false;
    }

private:
    QPointer<QObject> m_owner;
    Setter m_set;
    bool m_held = false;
};
