#pragma once

#include <QByteArray>

#include <chrono>
#include <optional>

// The standard input as the program that started this one hands something over on it: written
// whole and closed, so that it is read to its end at the start.
namespace StandardInput {

// Everything on the standard input up to its end; nullopt when the input is a terminal, does not
// end within the wait (a pipe still open for writing) or holds more than limit bytes.
[[nodiscard]] std::optional<QByteArray> readHandedOver(qsizetype limit,
                                                       std::chrono::milliseconds wait);

} // namespace StandardInput
