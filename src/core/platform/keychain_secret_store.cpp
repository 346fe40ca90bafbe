/*
 * Each operation builds a QtKeychain job in its own coroutine frame, passes it to run() and turns
 * the resulting error into its answer. read() gives nothing both for a missing entry and for a
 * failure; only the failure is logged. canKeep() goes through write() and remove(), so a keyring
 * that refuses the probe is logged by them.
 */
#include "keychain_secret_store.h"

#include "logging.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace {

// Runs a prepared job to its end; its error, QKeychain::NoError on success.
QCoro::Task<QKeychain::Error> run(QKeychain::Job *job)
{
    // The job is a local of the calling coroutine, which still reads its text or error after this
    // returns. A job that deleted itself on finishing, as is the default, would be destroyed
    // twice.
    job->setAutoDelete(false);
    // A keyring that is missing must not be stood in for by a file in the clear.
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    co_return job->error();
}

void logFailure(const QString &what, const QKeychain::Job &job)
{
    qCInfo(lcApp).noquote() << u"[Keyring] %1 failed: %2"_s.arg(what, job.errorString());
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString serviceName)
    : m_serviceName(std::move(serviceName))
{
}

Guarded<std::optional<QString>> KeychainSecretStore::read(QString key)
{
    QKeychain::ReadPasswordJob job(m_serviceName);
    job.setKey(key);
    const QKeychain::Error error = co_await run(&job);
    if (error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (error != QKeychain::NoError) {
        logFailure(u"read"_s, job);
        co_return std::nullopt;
    }
    co_return job.textData();
}

Guarded<bool> KeychainSecretStore::write(QString key, QString secret)
{
    QKeychain::WritePasswordJob job(m_serviceName);
    job.setKey(key);
    job.setTextData(secret);
    const QKeychain::Error error = co_await run(&job);
    if (error != QKeychain::NoError)
        logFailure(u"write"_s, job);
    co_return error == QKeychain::NoError;
}

Guarded<bool> KeychainSecretStore::remove(QString key)
{
    QKeychain::DeletePasswordJob job(m_serviceName);
    job.setKey(key);
    const QKeychain::Error error = co_await run(&job);
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        logFailure(u"remove"_s, job);
    // An entry that was not there counts as removed, so removing a key twice is no failure.
    co_return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

Guarded<bool> KeychainSecretStore::canKeep()
{
    // The probe shares the service name with the real secrets: a secret kept under this key would
    // be overwritten and removed.
    const QString probe = u"keyring_probe"_s;
    const QString secret = u"probe"_s;
    const bool written = co_await write(probe, secret);
    if (!written)
        co_return false;
    const bool removed = co_await remove(probe);
    co_return removed;
}
