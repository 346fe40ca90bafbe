#pragma once

#include "core/platform/launched_task.h"
#include "core/platform/read_result.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

// One number the desktop shows from the backend (the records an app will show, the mechanic's
// open reports): the last one read, and whether the latest read failed. A failed read keeps the
// number read before, so a screen shows it with a notice and offers to read again.
class DeskCount final : public QObject
{
    Q_OBJECT

public:
    using Read = std::function<QCoro::Task<ReadResult<int>>()>;

    explicit DeskCount(Read read, QObject *parent = nullptr);

    // The last number read; none before a read succeeded.
    [[nodiscard]] std::optional<int> value() const { return m_value; }
    // The latest read failed; value() is the one before it.
    [[nodiscard]] bool failed() const { return m_failed; }
    // A read is under way.
    [[nodiscard]] bool reading() const { return m_reading; }

    // Reads the number again; a read under way is not started twice.
    void reload();

Q_SIGNALS:
    // A read ended, with a number or a failure.
    void changed();

private:
    LaunchedTask load();

    Read m_read;
    std::optional<int> m_value;
    bool m_failed = false;
    bool m_reading = false;
};
