#include "launched_task.h"

#include "logging.h"

namespace {

// The hook of uncaught asynchronous errors. Operations report failures as values, so an
// exception here is a defect: it is logged, the coroutine ends, and the program goes on.
void logUncaught(const QString &error)
{
    qCCritical(lcApp).noquote() << QStringLiteral("[AsyncError] ") + error;
}

} // namespace

void LaunchedTask::promise_type::unhandled_exception() noexcept
{
    try {
        throw;
    } catch (const OwnerGone &) {
        // The owner went away while the coroutine waited: it ends here, as intended.
    } catch (const std::exception &error) {
        logUncaught(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        logUncaught(QStringLiteral("unknown error"));
    }
}

void launch(LaunchedTask task)
{
    std::exchange(task.m_handle, {}).resume();
}
