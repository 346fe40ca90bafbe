#pragma once

#include <chrono>
#include <optional>

// Figures of the running process, for the start-up timing mode.
namespace ProcessStats {

// How long ago the operating system started this process (to 10 ms on Linux); nullopt where
// it cannot be read.
[[nodiscard]] std::optional<std::chrono::milliseconds> sinceProcessStart();
// The resident memory of this process in kibibytes; nullopt where it cannot be read.
[[nodiscard]] std::optional<long> residentKiB();

} // namespace ProcessStats
