#include "launched_task.h"

#include "logging.h"

void LaunchedTask::promise_type::unhandled_exception() noexcept
{
    try {
        throw;
    } catch (const OwnerGone &) {
        // The owner went away while the coroutine waited: it ends here, as intended.
    } catch (...) {
        // Operations report failures as values; an exception here is a defect, and letting
        // it reach the event loop that resumed the coroutine would end the program anyway.
        qCCritical(lcApp, "[App] a launched coroutine threw an exception");
        std::terminate();
    }
}

void launch(LaunchedTask task)
{
    std::exchange(task.m_handle, {}).resume();
}
