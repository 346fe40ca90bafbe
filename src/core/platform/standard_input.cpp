/*
 * Collects standard input chunk by chunk under one deadline for the whole input, and returns it
 * only once end of file is reached.
 */
#include "standard_input.h"

#include <QDeadlineTimer>

#include <poll.h>
#include <unistd.h>

#include <cerrno>

std::optional<QByteArray> StandardInput::readHandedOver(qsizetype limit,
                                                        std::chrono::milliseconds wait)
{
    if (::isatty(STDIN_FILENO))
        return std::nullopt;
    const QDeadlineTimer deadline(wait);
    QByteArray input;
    char buffer[4096];
    // With a limit of 10, ten bytes still wait for the end of file, while an eleventh ends the
    // loop with nullopt.
    while (input.size() <= limit) {
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(deadline.remainingTime()));
        if (polled == 0)
            return std::nullopt;
        if (polled < 0) {
            // After a signal the next poll gets the time that remains, not the full wait again.
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (read == 0)
            return input;
        if (read > 0)
            input.append(buffer, read);
        else if (errno != EINTR)
            return std::nullopt;
    }
    return std::nullopt;
}
