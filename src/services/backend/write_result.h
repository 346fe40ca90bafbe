#pragma once

// The outcome of one of the writes that survive being offline: whether the backend stored
// it, and the HTTP status of the last attempt (0 when no answer came), which tells a write
// worth retrying from one the backend refuses for good.
struct WriteResult
{
    // Input that no retry can make acceptable; the queued sender sets such a write aside instead
    // of letting it hold up every write queued behind it.
    [[nodiscard]] static WriteResult refusedInput() { return {false, 422}; }

    bool stored = false;
    int status = 0;
    // Not stored, but kept in the offline queue, which replays it: the caller must not send
    // it again (QueuedDataSender).
    bool queued = false;

    // Stored, or on its way through the queue.
    [[nodiscard]] bool accepted() const { return stored || queued; }

    // A 4xx answer that no retry can change (not 401, 403, 404, 408 or 429: those may pass
    // later).
    [[nodiscard]] bool refusedForGood() const;
    explicit operator bool() const { return stored; }
};
