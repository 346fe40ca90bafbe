/*
 * Runs one asynchronous read at a time: the flag set before the wait makes reload() do nothing
 * until the read has ended.
 */
#include "desk_count.h"

DeskCount::DeskCount(Read read, QObject *parent)
    : QObject(parent)
    , m_read(std::move(read))
{
}

void DeskCount::reload()
{
    if (!m_reading)
        launch(load());
}

LaunchedTask DeskCount::load()
{
    m_reading = true;
    auto reading = m_read();
    const ReadResult<int> read = co_await reading;
    m_reading = false;
    m_failed = !read.ok();
    if (read.ok())
        m_value = *read;
    Q_EMIT changed();
}
