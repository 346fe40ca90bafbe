#include "owner_guard.h"

#include "logging.h"

#include <exception>

namespace OwnerGuard {

namespace {

void logUncaught(const QString &error)
{
    qCCritical(lcApp).noquote() << QStringLiteral("[AsyncError] ") + error;
}

} // namespace

void endedByException(std::exception_ptr error) noexcept
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const OwnerGone &) {
        // The owner went away while the coroutine waited: it ends here, as intended.
    } catch (const std::exception &exception) {
        logUncaught(QString::fromLocal8Bit(exception.what()));
    } catch (...) {
        logUncaught(QStringLiteral("unknown error"));
    }
}

} // namespace OwnerGuard
