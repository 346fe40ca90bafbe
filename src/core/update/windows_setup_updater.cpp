/*
 * Fetches the installer into a new folder, checks it and hands over to it. The download writes and
 * hashes the body in the same pass and returns either an error or the file's size and digest; the
 * caller then tests size and digest, starts the installer and ends the program. Failures come back
 * as a text in the outcome, and the order of the steps matters: nothing is started before both
 * tests have passed.
 */
#include "windows_setup_updater.h"

#include "core/platform/clock.h"
#include "core/platform/process_control.h"
#include "update_logging.h"

#include <QCoro/QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

const QStringList WindowsSetupUpdater::silentSwitches
    = {u"/VERYSILENT"_s, u"/SUPPRESSMSGBOXES"_s, u"/NORESTART"_s, u"/FORCECLOSEAPPLICATIONS"_s};

// An empty error means success; size and digest are filled in only then.
struct WindowsSetupUpdater::Download
{
    QString error{};
    qint64 size = 0;
    QString sha256{};
};

WindowsSetupUpdater::WindowsSetupUpdater(QNetworkAccessManager &network, Clock &clock,
                                         ProcessControl &processes, QString temporaryRoot,
                                         QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_clock(clock)
    , m_processes(processes)
    , m_temporaryRoot(std::move(temporaryRoot))
{
}

std::optional<double> WindowsSetupUpdater::fractionOf(qint64 received, qint64 total)
{
    // 250,000 of 1,000,000 bytes give 0.25; an answer without a Content-Length header arrives here
    // with total 0 and gives none.
    if (total <= 0)
        return std::nullopt;
    return double(received) / double(total);
}

Guarded<WindowsSetupUpdater::Outcome>
WindowsSetupUpdater::downloadAndInstall(Progress onProgress, QString url, QString expectedSha256)
{
    // Strict mode rejects a malformed address instead of repairing it. Plain HTTP is accepted as
    // well, and the digest comparison below still decides about the file.
    const QUrl source(url, QUrl::StrictMode);
    if (!source.isValid() || (source.scheme() != u"https" && source.scheme() != u"http"))
        co_return Outcome{.error = u"Bad setup URL: "_s + url};

    // Left behind when the installation fails, as is the installer in it.
    QTemporaryDir folder(QDir(m_temporaryRoot).filePath(u"brenmoor_win_upd_XXXXXX"_s));
    // Otherwise the folder would be deleted when this coroutine ends, while the installer may
    // still be running from it.
    folder.setAutoRemove(false);
    if (!folder.isValid())
        co_return Outcome{.error = u"Setup folder not created: "_s + folder.errorString()};
    const QString installer
        = QDir::toNativeSeparators(QDir(folder.path()).filePath(u"Trabbet-Setup.exe"_s));

    const Download received = co_await download(source, installer, onProgress);
    if (!received.error.isEmpty())
        co_return Outcome{.error = received.error};
    // Tested before the digest, so that a short error page served with status 200 is reported as
    // incomplete: 99,999 bytes fail, 100,000 pass.
    if (received.size < minimumInstallerSize)
        co_return Outcome{.error = u"Setup file incomplete (%1 bytes)"_s.arg(received.size)};
    // The computed digest is lower-case hexadecimal, hence the lowering of the expected one. An
    // empty expected digest matches no file.
    if (received.sha256 != expectedSha256.toLower()) {
        // Never left where it could be started by mistake.
        QFile::remove(installer);
        co_return Outcome{.error = u"Setup file digest mismatch (expected %1, got %2)"_s.arg(
                              expectedSha256, received.sha256)};
    }

    qCInfo(lcUpdate).noquote() << u"[WindowsSetup] launching silent install: "_s + installer;
    QString startError;
    const ProcessControl::Start setup{installer, silentSwitches, folder.path()};
    // Started detached because it has to outlive this program, which exits below.
    if (!m_processes.startDetached(setup, &startError))
        co_return Outcome{.error = u"Setup not started: "_s + startError};
    // Gives the installer 600 ms to come up before the program goes away.
    co_await m_clock.sleep(exitDelay);
    m_processes.exit(0);
    // Should exit() return, this tells the waiting flow that the installation has not failed.
    co_return Outcome{.launched = true};
}

Guarded<WindowsSetupUpdater::Download> WindowsSetupUpdater::download(QUrl url, QString path,
                                                                     Progress onProgress)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        co_return Download{.error = u"Setup file not written: "_s + file.errorString()};

    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_network.get(QNetworkRequest(url)), [](QNetworkReply *r) {
            // Stops a transfer that is still running when the coroutine is left early. Deletion is
            // deferred because the reply may be in the middle of emitting a signal.
            r->abort();
            r->deleteLater();
        });
    QNetworkReply *const answer = reply.get();

    // The answer must begin within the limit; the body may then take as long as it needs.
    const std::unique_ptr<ClockTimer> responseDeadline = m_clock.createTimer();
    responseDeadline->setSingleShot(true);
    // The abort finishes the reply, so the wait below resumes and the missing status is reported
    // as a failed download.
    QObject::connect(responseDeadline.get(), &ClockTimer::timeout, answer, &QNetworkReply::abort);
    QObject::connect(answer, &QNetworkReply::metaDataChanged, responseDeadline.get(),
                     &ClockTimer::stop);
    responseDeadline->start(responseLimit);

    QCryptographicHash digest(QCryptographicHash::Sha256);
    qint64 received = 0;
    bool writeFailed = false;
    // Writes and hashes the same bytes, so the file need not be read again. The body of an answer
    // other than 200 is read and dropped, which keeps an error page out of the file. After a
    // failed write nothing more is written, and the error is reported once the transfer has ended.
    const auto takeChunk = [&] {
        const QByteArray chunk = answer->readAll();
        if (chunk.isEmpty()
            || answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        writeFailed = writeFailed || file.write(chunk) != chunk.size();
        digest.addData(chunk);
        received += chunk.size();
        onProgress(fractionOf(received,
                              answer->header(QNetworkRequest::ContentLengthHeader).toLongLong()));
    };
    // The timer is the context: the connection ends before the locals it reads.
    QObject::connect(answer, &QNetworkReply::readyRead, responseDeadline.get(), takeChunk);
    co_await answer;
    // Takes what is still buffered when the reply finishes; with nothing left it does no harm, as
    // an empty chunk is ignored.
    takeChunk();
    // Flushes the buffered bytes, without which the size read from the disk below could be too
    // small.
    file.close();

    const int status = answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        co_return Download{.error = u"Setup download failed: "_s + answer->errorString()};
    // Comes before the test of error(), which is also set for answers such as 404, so that the
    // user sees the HTTP code.
    if (status != 200)
        co_return Download{.error = u"Setup download HTTP "_s + QString::number(status)};
    // Reached with status 200 when the connection broke partway through the body.
    if (answer->error() != QNetworkReply::NoError)
        co_return Download{.error = u"Setup download failed: "_s + answer->errorString()};
    if (writeFailed)
        co_return Download{.error = u"Setup file not written: "_s + file.errorString()};
    co_return Download{.size = QFileInfo(path).size(),
                       .sha256 = QString::fromLatin1(digest.result().toHex())};
}
