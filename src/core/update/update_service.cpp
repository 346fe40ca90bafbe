/*
 * Checks the update server for a required build and carries an update through to the installer. A
 * check syncs the installed version, fetches the manifest, publishes or withdraws the offer and
 * then asks the user; agreeing launches the install flow, which the banner's button can also enter
 * directly with the stored offer. A failed installation leads back into a new check. A check that
 * ends early leaves the earlier offer as it was; an installation found up to date withdraws it.
 */
#include "update_service.h"

#include "app_version.h"
#include "core/platform/clock.h"
#include "core/platform/http.h"
#include "update_logging.h"
#include "update_manifest.h"
#include "update_prompts.h"
#include "windows_setup_updater.h"

#include <QNetworkRequest>
#include <QScopeGuard>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

UpdateService::UpdateService(Setup setup, AppVersion &version, QNetworkAccessManager &network,
                             Clock &clock, WindowsSetupUpdater &updater, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_version(version)
    , m_network(network)
    , m_clock(clock)
    , m_updater(updater)
{
}

void UpdateService::setOffer(std::optional<WindowsUpdateOffer> offer)
{
    // An equal offer emits nothing, so repeated checks with the same result do not disturb the
    // banner.
    if (m_offer == offer)
        return;
    m_offer = std::move(offer);
    Q_EMIT windowsUpdateOfferChanged();
}

Guarded<> UpdateService::checkWindowsSetupUpdate(QPointer<UpdatePrompts> prompts)
{
    if (!m_setup.windowsSetupSupported)
        co_return;
    // Must come before the build comparison below, which would otherwise use the compiled build
    // instead of the installed one.
    co_await m_version.ensurePlatformSynced();

    if (!UpdateManifest::isTrustedSource(m_setup.updateServer)) {
        qCWarning(lcUpdate).noquote()
            << u"[UpdateService] Windows check refused: the update server \"%1\" is neither "
               "HTTPS nor a loopback address"_s.arg(m_setup.updateServer.toString());
        co_return;
    }
    QUrl manifestUrl = UpdateManifest::manifestUrl(m_setup.updateServer);
    // The time in milliseconds makes the address differ from check to check, so a cache that goes
    // by the address does not answer with an old manifest.
    manifestUrl.setQuery(u"t="_s + QString::number(m_clock.now().toMSecsSinceEpoch()));
    QNetworkRequest request(manifestUrl);
    // A redirect could lead away from the trusted server: it is answered as a failed check.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    const std::chrono::milliseconds limit = manifestLimit;
    const QByteArray verb = QByteArrayLiteral("GET");
    const QByteArray noBody;
    const Http::Response response = co_await Http::send(m_network, request, verb, noBody, limit);
    // Status 0 stands for no HTTP answer at all, so the error text is logged in place of a code.
    if (response.status == 0) {
        qCInfo(lcUpdate).noquote()
            << u"[UpdateService] Windows check skipped: "_s + response.errorText;
        co_return;
    }
    // Redirects end here too, because they are not followed: a 302 is logged as its code.
    if (response.status != 200) {
        qCInfo(lcUpdate).noquote()
            << u"[UpdateService] Windows check HTTP "_s + QString::number(response.status);
        co_return;
    }

    const std::optional<UpdateManifest> manifest
        = UpdateManifest::fromBody(response.body, m_setup.updateServer);
    if (!manifest)
        co_return;
    const std::optional<ParsedVersion> required = AppVersion::parse(manifest->requiredVersion);
    // A required version without a usable build cannot be compared: "1.0.211+217" gives 217 and
    // passes, "1.0.211" gives 0 and stops the check.
    if (!required || required->build < 1) {
        qCInfo(lcUpdate).noquote()
            << u"[UpdateService] Windows bad min_version=\"%1\""_s.arg(manifest->requiredVersion);
        co_return;
    }
    // Builds alone decide, names are not compared: with 217 required, an installed 217 is up to
    // date and 216 goes on to the offer.
    if (m_version.buildNumber() >= required->build) {
        setOffer(std::nullopt);
        qCInfo(lcUpdate).noquote() << u"[UpdateService] Windows up to date (%1 >= %2)"_s.arg(
            m_version.label(), manifest->requiredVersion);
        co_return;
    }
    if (manifest->installerSha256.isEmpty()) {
        qCWarning(lcUpdate).noquote()
            << u"[UpdateService] Windows manifest without a valid setup_sha256: no update is "
               "offered for "_s
                + manifest->requiredVersion;
        co_return;
    }

    const WindowsUpdateOffer offer{m_version.label(), manifest->requiredVersion,
                                   manifest->installerUrl, manifest->installerSha256};
    // Published before the dialog is considered, so the banner has the offer even when no window
    // can ask or a dialog is already open.
    setOffer(offer);
    qCInfo(lcUpdate).noquote() << u"[UpdateService] Windows update available %1 → %2"_s.arg(
        offer.installedLabel, offer.requiredVersion);
    if (!prompts || m_installDialogOpen)
        co_return;
    // Set before the first suspension of the dialog, so that another check running meanwhile does
    // not open a second one.
    m_installDialogOpen = true;
    // However the dialog ends (an answer, an exception, the prompts gone), a later offer may show
    // again; a service that is gone has nothing to reset.
    const auto closed = qScopeGuard([service = QPointer(this)] {
        if (service)
            service->m_installDialogOpen = false;
    });
    co_await showWindowsInstallDialog(prompts, offer);
}

Guarded<> UpdateService::showWindowsInstallDialog(QPointer<UpdatePrompts> prompts,
                                                  WindowsUpdateOffer offer)
{
    const bool install = co_await prompts->askToInstall(offer);
    // Launched, not awaited: the check can finish and its guard can clear the open flag without
    // waiting for the whole download.
    if (install)
        launch(startWindowsInstallFlow(prompts, offer));
}

Guarded<> UpdateService::installPendingWindowsUpdate(QPointer<UpdatePrompts> prompts)
{
    if (!m_offer || !prompts)
        co_return;
    // A copy, because a check running during the installation may replace or clear m_offer.
    const WindowsUpdateOffer offer = *m_offer;
    co_await runWindowsInstallFlow(prompts, offer);
}

// Lets the flow run as a task of its own; the arguments are taken by value so that they live as
// long as the coroutine does.
LaunchedTask UpdateService::startWindowsInstallFlow(QPointer<UpdatePrompts> prompts,
                                                    WindowsUpdateOffer offer)
{
    co_await runWindowsInstallFlow(prompts, offer);
}

Guarded<> UpdateService::runWindowsInstallFlow(QPointer<UpdatePrompts> prompts,
                                               WindowsUpdateOffer offer)
{
    // Opens the progress dialog at 0 before the download has reported anything.
    prompts->showInstallProgress(0.0);
    // The window may close during the download, so the pointer is tested at each report; the
    // download itself goes on.
    const WindowsSetupUpdater::Progress onProgress = [prompts](std::optional<double> fraction) {
        if (prompts)
            prompts->showInstallProgress(fraction);
    };
    const WindowsSetupUpdater::Outcome outcome = co_await m_updater.downloadAndInstall(
        onProgress, offer.installerUrl, offer.installerSha256);
    // The progress dialog stays open on purpose here, as the program is about to end.
    if (outcome.launched)
        co_return;
    qCWarning(lcUpdate).noquote() << u"[UpdateService] Windows install failed: "_s + outcome.error;
    if (!prompts)
        co_return;
    prompts->closeInstallProgress();
    co_await prompts->showInstallFailure(outcome.error);
    // Runs once the user has closed the failure dialog and may offer the update again. As a
    // separate task it lets this flow finish instead of waiting for the next attempt.
    launch(checkAgain(prompts));
}

LaunchedTask UpdateService::checkAgain(QPointer<UpdatePrompts> prompts)
{
    co_await checkWindowsSetupUpdate(prompts);
}
