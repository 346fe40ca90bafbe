/*
 * Starts a task's coroutine and leaves it to run on.
 */
#include "launched_task.h"

void launch(LaunchedTask task)
{
    // The task gives up its handle first: a coroutine that runs to its end frees its own frame,
    // and the task's destructor would free it again.
    std::exchange(task.m_handle, {}).resume();
}
