/*
 * Takes the self-update from a version text to a started installer, with a scripted server,
 * scripted prompts and a recorder of process starts around the real service. A test sets the
 * manifest and the installer on UpdateServer, builds an AppRoot with rootFor and runs
 * checkWindowsSetupUpdate. The check reads the manifest, compares builds and asks the prompts; a
 * yes leads to the download, the checks on the file, the launch and the exit. A failure is shown
 * and the check runs anew, so the prompts must change their answer for that round to end.
 */
#include "core/app/app_root.h"
#include "core/platform/installed_version_channel.h"
#include "core/update/app_version.h"
#include "core/update/update_manifest.h"
#include "core/update/update_prompts.h"
#include "core/update/update_service.h"
#include "core/update/windows_setup_updater.h"
#include "log_capture.h"
#include "scripted_http_server.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QCoro/QCoroSignal>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Gives 64 lower-case hex digits, the form in which the tests expect digests in manifests and
// error texts.
QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The native side as a test scripts it.
class ScriptedVersionChannel final : public InstalledVersionChannel
{
public:
    // Replies are used up from the front, one per call; once the list is empty, a default Reply is
    // given.
    QList<Reply> replies;
    int calls = 0;

    Guarded<Reply> getInstalledVersion() override
    {
        ++calls;
        co_return replies.isEmpty() ? Reply{} : replies.takeFirst();
    }
};

// The window's prompts as a test drives them: the install dialog answers at once, stays open
// until released, or fails with an exception.
class ScriptedPrompts final : public UpdatePrompts
{
    Q_OBJECT

public:
    // Read when the dialog ends, not when it opens, so a test may still change the answer while
    // the dialog is held.
    bool installChosen = true;
    bool holdDialog = false;
    bool failDialog = false;
    // An offer is added before the dialog fails or waits, so a dialog that threw is counted too.
    QList<WindowsUpdateOffer> asked;
    // An empty value stands for progress of unknown size.
    QList<std::optional<double>> progress;
    int progressClosed = 0;
    QStringList failures;

    Guarded<bool> askToInstall(WindowsUpdateOffer offer) override
    {
        asked.append(offer);
        if (failDialog)
            throw std::runtime_error("the install dialog failed");
        // The wait sees only signals sent after it began. A test must therefore know that the
        // dialog is open before it emits released.
        if (holdDialog)
            co_await qCoro(this, &ScriptedPrompts::released);
        co_return installChosen;
    }
    void showInstallProgress(std::optional<double> fraction) override { progress.append(fraction); }
    void closeInstallProgress() override { ++progressClosed; }
    // The user then answers the offer made anew with "Later".
    Guarded<> showInstallFailure(QString error) override
    {
        failures.append(error);
        // Without this the renewed offer would be accepted and fail again, round after round.
        installChosen = false;
        co_return;
    }

Q_SIGNALS:
    void released();
};

// An update server: the manifest and the installer, as the test sets them.
struct UpdateServer
{
    // The handler captures this and reads the members when a request comes in. A test can thus
    // change the manifest or the installer later, but the object must stay where it was built.
    ScriptedHttpServer http;
    QJsonObject manifest;
    ScriptedReply installer;

    UpdateServer()
    {
        http.setHandler([this](const RecordedRequest &request) {
            // Only the path is compared, so a query on the request does not matter. Paths other
            // than the two known ones get a 404.
            if (request.path() == UpdateManifest::manifestPath)
                return ScriptedReply::json(200, QJsonDocument(manifest).toJson());
            if (request.path() == UpdateManifest::defaultInstallerPath)
                return installer;
            return ScriptedReply::json(404, "");
        });
    }

    // A manifest that asks for a build and names this installer by its digest.
    void offer(const QString &minVersion, const QByteArray &installerBytes)
    {
        // Replaces the whole manifest and the installer reply, so a test that wants to alter
        // either must do so after this call.
        manifest = {{u"min_version"_s, minVersion}, {u"setup_sha256"_s, sha256Of(installerBytes)}};
        // The json helper serves here just to set status and body; the bytes are no JSON.
        installer = ScriptedReply::json(200, installerBytes);
    }

    // Tells how many checks reached the server, leaving out installer downloads.
    [[nodiscard]] int manifestRequests() const
    {
        return int(std::count_if(http.requests().cbegin(), http.requests().cend(),
                                 [](const RecordedRequest &request) {
                                     return request.path() == UpdateManifest::manifestPath;
                                 }));
    }
};

} // namespace

class TestSelfUpdate : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_downloads;

    // Overwrites these five fields whatever base holds, so a test that needs another value has to
    // build its root itself. Base is taken by value, but the copy shares the process recorder, and
    // so a test can read the starts from its own base.
    std::unique_ptr<AppRoot> rootFor(const QUrl &updateServer, TestRoot base = {})
    {
        base.backend = QUrl(u"http://127.0.0.1:9"_s);
        base.anonKey = u"key"_s;
        base.updateServerUrl = updateServer.toString();
        base.windowsSetupSupported = true;
        base.temporaryFolder = m_downloads->path();
        return base.build();
    }

    // A root over the server that has run one Windows check with the prompts.
    std::unique_ptr<AppRoot> checked(const UpdateServer &server, const TestRoot &base,
                                     ScriptedPrompts &prompts)
    {
        auto root = rootFor(server.http.baseUrl(), base);
        // The prompts are passed by address and must live as long as the check and any install
        // that follows it.
        QCoro::waitFor(root->updates().checkWindowsSetupUpdate(&prompts));
        return root;
    }

private Q_SLOTS:
    // Each test gets a new download folder; replacing the pointer deletes the former one with its
    // files.
    void init() { m_downloads = std::make_unique<QTemporaryDir>(); }

    void parsesVersions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("build");
        QTest::newRow("name and build") << u"1.0.211+217"_s << true << u"1.0.211"_s << 217;
        QTest::newRow("blanks around both") << u" 1.0.300 + 216 "_s << true << u"1.0.300"_s << 216;
        // A text of digits alone serves as both name and build.
        QTest::newRow("bare build") << u"218"_s << true << u"218"_s << 218;
        // A missing build, like an unreadable one in the next row, gives 0 and not a failed parse.
        QTest::newRow("name without build") << u"1.0.212"_s << true << u"1.0.212"_s << 0;
        QTest::newRow("build no number") << u"1.0+next"_s << true << u"1.0"_s << 0;
        QTest::newRow("empty") << u"  "_s << false << QString() << 0;
    }
    void parsesVersions()
    {
        QFETCH(QString, text);
        QFETCH(bool, parsed);
        const std::optional<ParsedVersion> version = AppVersion::parse(text);
        QCOMPARE(version.has_value(), parsed);
        // The other two columns have a meaning only for a text that parsed.
        if (parsed) {
            QFETCH(QString, name);
            QFETCH(int, build);
            QCOMPARE(*version, (ParsedVersion{name, build}));
        }
    }

    void installedVersionReplacesTheCompiledOne()
    {
        const auto channel = std::make_shared<ScriptedVersionChannel>();
        AppVersion version(*channel);
        // Before a sync the label is put together from the compiled name and build.
        QCOMPARE(version.label(),
                 AppVersion::compiledName + u'+' + QString::number(AppVersion::compiledBuild));

        // A reply that is no map changes nothing and is asked for again.
        channel->replies = {{.value = u"1.0.300+300"_s},
                            {.value = QVariantMap{{u"versionName"_s, u" 1.0.220 "_s},
                                                  {u"buildNumber"_s, u"226"_s}}}};
        QCoro::waitFor(version.ensurePlatformSynced());
        QVERIFY(!version.isSynced());
        QCoro::waitFor(version.ensurePlatformSynced());
        // The name is trimmed, and the build arrives as text; other tests here send it as a
        // number.
        QCOMPARE(version.label(), u"1.0.220+226"_s);
        QCoro::waitFor(version.ensurePlatformSynced());
        // Three syncs make two calls: the unusable first reply leaves the version open for another
        // try, the second one settles it, and the third sync has nothing left to ask.
        QCOMPARE(channel->calls, 2);

        // A failed call is logged once and leaves the compiled version.
        const auto failing = std::make_shared<ScriptedVersionChannel>();
        failing->replies = {{.failed = true, .error = u"no channel"_s}};
        AppVersion compiled(*failing);
        // The capture starts before the calls, so that their log lines fall into it.
        LogCapture log;
        QCoro::waitFor(compiled.ensurePlatformSynced());
        QCoro::waitFor(compiled.ensurePlatformSynced());
        // Unlike a reply of the wrong type, a failed call is not tried again.
        QCOMPARE(failing->calls, 1);
        QCOMPARE(log.linesStartingWith(u"[AppVersion] platform sync skipped: no channel"_s).size(),
                 1);
        QCOMPARE(compiled.buildNumber(), AppVersion::compiledBuild);
    }

    // The installed version is 1.0.211+217 in every row, so an offer needs a build of at least
    // 218.
    void comparesOnlyBuildNumbers_data()
    {
        QTest::addColumn<QString>("minVersion");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("same version")
            << u"1.0.211+217"_s << false
            << u"[UpdateService] Windows up to date (1.0.211+217 >= 1.0.211+217)"_s;
        // The name 1.0.210 is older, but 218 is above 217, and the build alone decides.
        QTest::newRow("older name, newer build")
            << u"1.0.210+218"_s << true
            << u"[UpdateService] Windows update available 1.0.211+217 → 1.0.210+218"_s;
        QTest::newRow("newer name, older build")
            << u"1.0.300+216"_s << false << u"[UpdateService] Windows up to date"_s;
        QTest::newRow("bare build")
            << u"218"_s << true << u"[UpdateService] Windows update available 1.0.211+217 → 218"_s;
        // A version without a build parses with build 0. It is reported as a bad manifest value,
        // not as an older version.
        QTest::newRow("no build") << u"1.0.212"_s << false
                                  << u"[UpdateService] Windows bad min_version=\"1.0.212\""_s;
    }
    void comparesOnlyBuildNumbers()
    {
        QFETCH(QString, minVersion);
        QFETCH(bool, offered);
        QFETCH(QString, logLine);
        UpdateServer server;
        server.offer(minVersion, QByteArray(100'000, 'x'));
        const auto installed = std::make_shared<ScriptedVersionChannel>();
        installed->replies
            = {{.value = QVariantMap{{u"versionName"_s, u"1.0.211"_s}, {u"buildNumber"_s, 217}}}};
        TestRoot base;
        base.installedVersion = installed;
        auto root = rootFor(server.http.baseUrl(), base);
        ScriptedPrompts prompts;
        // The answer "Later" ends the test at the offer, before any download.
        prompts.installChosen = false;
        LogCapture log;
        QCoro::waitFor(root->updates().checkWindowsSetupUpdate(&prompts));

        QCOMPARE(root->updates().windowsUpdateOffer().has_value(), offered);
        QCOMPARE(prompts.asked.size(), offered ? 1 : 0);
        QCOMPARE(log.linesStartingWith(logLine).size(), 1);
        if (offered) {
            QCOMPARE(prompts.asked.first(), *root->updates().windowsUpdateOffer());
            QCOMPARE(prompts.asked.first().requiredVersion, minVersion);
        }
        // The first request is the one for the manifest, and it must carry a query item t.
        const QUrlQuery query = server.http.requests().first().query();
        QVERIFY(query.hasQueryItem(u"t"_s));
    }

    void readsManifestsWithByteOrderMarkAndIgnoresOtherJson()
    {
        const QUrl server(u"http://127.0.0.1:1"_s);
        // The body starts with the three bytes of a UTF-8 byte order mark. The version has outer
        // blanks and the digest is in capitals; both must come out normalised, since the digest is
        // later compared with lower-case hex.
        const std::optional<UpdateManifest> marked = UpdateManifest::fromBody(
            "\xEF\xBB\xBF{\"min_version\":\" 1.0.212+218 \",\"setup_sha256\":\""
                + QByteArray(64, 'A') + "\"}",
            server);
        QVERIFY(marked);
        QCOMPARE(marked->requiredVersion, u"1.0.212+218"_s);
        QCOMPARE(marked->installerSha256, QString(64, u'a'));
        // The manifest names no download address, so the default path is put behind the server's
        // address.
        QCOMPARE(marked->installerUrl, u"http://127.0.0.1:1/downloads/trabbet-setup.exe"_s);
        QVERIFY(!UpdateManifest::fromBody("[{\"min_version\":\"9+9\"}]", server));
        // Three characters are too short for a SHA-256 digest. The manifest is still returned,
        // with an empty digest, and it is left to the check to make no offer.
        QVERIFY(UpdateManifest::fromBody("{\"setup_sha256\":\"abc\"}", server)
                    ->installerSha256.isEmpty());
    }

    // HTTPS is accepted for a named host, plain HTTP just for this machine. A private network
    // address does not count as this machine, and a loopback host does not make up for another
    // scheme.
    void trustsOnlyHttpsOrLoopbackServers_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("https") << u"https://updates.example.com"_s << true;
        QTest::newRow("plain http elsewhere") << u"http://updates.example.com"_s << false;
        QTest::newRow("plain http private address") << u"http://10.0.0.8:8080"_s << false;
        QTest::newRow("loopback v4") << u"http://127.0.0.1:8080"_s << true;
        QTest::newRow("loopback v6") << u"http://[::1]:8080"_s << true;
        QTest::newRow("localhost") << u"http://localhost:8080"_s << true;
        QTest::newRow("other scheme") << u"ftp://127.0.0.1"_s << false;
        QTest::newRow("no address") << QString() << false;
    }
    void trustsOnlyHttpsOrLoopbackServers()
    {
        QFETCH(QString, server);
        QFETCH(bool, trusted);
        QCOMPARE(UpdateManifest::isTrustedSource(QUrl(server)), trusted);
    }

    void refusesManifestsFromUntrustedPlaces()
    {
        // A plain-HTTP server that is not this machine: nothing is asked of it.
        auto remote = rootFor(QUrl(u"http://updates.example.com"_s));
        ScriptedPrompts prompts;
        LogCapture log;
        QCoro::waitFor(remote->updates().checkWindowsSetupUpdate(&prompts));
        QCOMPARE(log.linesStartingWith(u"[UpdateService] Windows check refused: the update server "
                                       "\"http://updates.example.com\" is neither HTTPS nor a "
                                       "loopback address"_s)
                     .size(),
                 1);
        QVERIFY(!remote->updates().windowsUpdateOffer());

        // A trusted server that sends the manifest request elsewhere is not followed.
        UpdateServer elsewhere;
        // The target holds a complete, newer offer, so following the redirect would show up as a
        // request there and as a question to the user.
        elsewhere.offer(u"1.0.300+300"_s, QByteArray(100'000, 'x'));
        ScriptedHttpServer redirecting;
        ScriptedReply redirect = ScriptedReply::json(302, "");
        redirect.headers = {
            {"Location", elsewhere.http.baseUrl().toEncoded() + "/downloads/windows-version.json"}};
        // As the default reply, the redirect answers whatever path the check asks for.
        redirecting.setDefaultReply(redirect);
        auto redirected = rootFor(redirecting.baseUrl());
        QCoro::waitFor(redirected->updates().checkWindowsSetupUpdate(&prompts));
        QCOMPARE(log.linesStartingWith(u"[UpdateService] Windows check HTTP 302"_s).size(), 1);
        QVERIFY(elsewhere.http.requests().isEmpty());
        // Both roots used the same prompts, so this covers the refused server as well as the
        // redirect.
        QVERIFY(prompts.asked.isEmpty());
    }

    void offersNothingWithoutTheInstallersDigest()
    {
        UpdateServer server;
        // Set by hand because offer would add the digest.
        server.manifest = {{u"min_version"_s, u"1.0.300+300"_s}};
        auto root = rootFor(server.http.baseUrl());
        ScriptedPrompts prompts;
        LogCapture log;
        QCoro::waitFor(root->updates().checkWindowsSetupUpdate(&prompts));
        QVERIFY(!root->updates().windowsUpdateOffer());
        QVERIFY(prompts.asked.isEmpty());
        QCOMPARE(log.linesStartingWith(u"[UpdateService] Windows manifest without a valid "
                                       "setup_sha256"_s)
                     .size(),
                 1);
    }

    void showsOneInstallDialogAtATime()
    {
        UpdateServer server;
        server.offer(u"1.0.300+300"_s, QByteArray(100'000, 'x'));
        TestRoot base;
        auto root = rootFor(server.http.baseUrl(), base);
        ScriptedPrompts prompts;
        // Holds the first dialog open while a second check runs.
        prompts.holdDialog = true;
        prompts.installChosen = false;
        QSignalSpy offers(&root->updates(), &UpdateService::windowsUpdateOfferChanged);

        // The task is kept and not waited for yet: it cannot end before released is emitted.
        auto first = root->updates().checkWindowsSetupUpdate(&prompts);
        QTRY_VERIFY(root->updates().isInstallDialogOpen());
        QCoro::waitFor(root->updates().checkWindowsSetupUpdate(&prompts));
        // The second check does ask the server again; only its dialog is left out. The offer it
        // finds equals the pending one, so the change signal is not sent a second time.
        QCOMPARE(server.manifestRequests(), 2);
        QCOMPARE(prompts.asked.size(), 1);
        QCOMPARE(offers.size(), 1);

        // "Later": the dialog closes, the offer stays for the banner.
        Q_EMIT prompts.released();
        // A task can only be moved, so it is handed over to the wait.
        QCoro::waitFor(std::move(first));
        QVERIFY(!root->updates().isInstallDialogOpen());
        QVERIFY(root->updates().windowsUpdateOffer());
        QVERIFY(base.processes->started().isEmpty());
    }

    // A dialog that ends in an exception counts as closed: the next offer shows again.
    void aFailedDialogLetsTheNextOfferShow()
    {
        UpdateServer server;
        server.offer(u"1.0.300+300"_s, QByteArray(100'000, 'x'));
        auto root = rootFor(server.http.baseUrl());
        ScriptedPrompts prompts;
        prompts.failDialog = true;
        // Waited for in a coroutine of its own: a task that throws never ends a waitFor.
        const auto failsWithTheDialog = [&]() -> QCoro::Task<bool> {
            // The coroutine reads its captures from the lambda object, which is why the lambda has
            // a name and outlives the wait below.
            try {
                auto checking = root->updates().checkWindowsSetupUpdate(&prompts);
                co_await checking;
            } catch (const std::runtime_error &) {
                co_return true;
            }
            co_return false;
        };
        QVERIFY(QCoro::waitFor(failsWithTheDialog()));
        // The open flag must be cleared on the way out of an exception too, or no later offer
        // could show its dialog.
        QVERIFY(!root->updates().isInstallDialogOpen());

        prompts.failDialog = false;
        prompts.installChosen = false;
        QCoro::waitFor(root->updates().checkWindowsSetupUpdate(&prompts));
        // The failed dialog is the first entry, so two entries mean that the second check really
        // asked.
        QCOMPARE(prompts.asked.size(), 2);
        QVERIFY(!root->updates().isInstallDialogOpen());
    }

    void runsTheVerifiedInstallerSilently()
    {
        const QByteArray installer(100'000, 'i');
        UpdateServer server;
        server.offer(u"1.0.300+300"_s, installer);
        TestRoot base;
        ScriptedPrompts prompts;
        LogCapture log;
        auto root = checked(server, base, prompts);
        // The exit with code 0 is polled for because it comes after download, checks and launch.
        QTRY_COMPARE(base.processes->exitCodes(), QList<int>{0});

        QCOMPARE(base.processes->started().size(), 1);
        const RecordingProcessControl::Started run = base.processes->started().first();
        QCOMPARE(run.arguments,
                 (QStringList{u"/VERYSILENT"_s, u"/SUPPRESSMSGBOXES"_s, u"/NORESTART"_s,
                              u"/FORCECLOSEAPPLICATIONS"_s}));
        QVERIFY(QFileInfo(run.program).fileName() == u"Trabbet-Setup.exe");
        // Only the start of the folder name is compared; the rest is left open.
        QVERIFY(QFileInfo(run.program).dir().dirName().startsWith(u"brenmoor_win_upd_"));
        QFile started(run.program);
        QVERIFY(started.open(QIODevice::ReadOnly));
        // The file must still exist after the launch and hold the served bytes unchanged, as the
        // started program is run from it.
        QCOMPARE(started.readAll(), installer);
        QCOMPARE(log.linesStartingWith(u"[WindowsSetup] launching silent install: "_s + run.program)
                     .size(),
                 1);
        // Only the two ends are fixed. The steps between depend on how the download arrives in
        // pieces.
        QCOMPARE(prompts.progress.first(), std::optional<double>(0.0));
        QCOMPARE(prompts.progress.last(), std::optional<double>(1.0));
        QVERIFY(prompts.failures.isEmpty());
    }

    void refusesInstallersThatFailTheChecks_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QByteArray whole(100'000, 'i');
        QByteArray tampered = whole;
        // One byte differs and the length stays the same, so nothing but the digest can tell the
        // files apart.
        tampered[500] = 'X';
        QTest::newRow("other digest") << tampered << 200
                                      << u"Setup file digest mismatch (expected %1, got %2)"_s.arg(
                                             sha256Of(whole), sha256Of(tampered));
        // This file has a wrong digest too, yet the error speaks of its size, so the size is
        // checked first. The manifest names no size: 99 999 bytes are refused where 100 000 pass.
        QTest::newRow("short file")
            << whole.left(99'999) << 200 << u"Setup file incomplete (99999 bytes)"_s;
        QTest::newRow("not found") << QByteArray() << 404 << u"Setup download HTTP 404"_s;
    }
    void refusesInstallersThatFailTheChecks()
    {
        QFETCH(QByteArray, served);
        QFETCH(int, status);
        QFETCH(QString, error);
        UpdateServer server;
        server.offer(u"1.0.300+300"_s, QByteArray(100'000, 'i'));
        // Put in after offer, so the manifest keeps the digest of the whole file while the server
        // sends something else.
        server.installer = ScriptedReply::json(status, served);
        TestRoot base;
        ScriptedPrompts prompts;
        LogCapture log;
        auto root = checked(server, base, prompts);
        QTRY_COMPARE(prompts.failures, QStringList{error});
        // The progress display must be closed after a failure as well, and just once.
        QCOMPARE(prompts.progressClosed, 1);
        QVERIFY(base.processes->started().isEmpty());
        // The app must not exit when no installer was started.
        QVERIFY(base.processes->exitCodes().isEmpty());
        QCOMPARE(
            log.linesStartingWith(u"[UpdateService] Windows install failed: "_s + error).size(), 1);
        // The offer stays and is made anew.
        QVERIFY(root->updates().windowsUpdateOffer());
        // The failure leads to a second check with its own manifest request and question. By then
        // the prompts answer "Later", so there is no second download and the list of failures
        // stays at one.
        QTRY_COMPARE(prompts.asked.size(), 2);
        QCOMPARE(server.manifestRequests(), 2);
        QCOMPARE(prompts.failures.size(), 1);
    }

    void refusesABadInstallerAddress()
    {
        UpdateServer server;
        server.offer(u"1.0.300+300"_s, QByteArray(100'000, 'i'));
        // Added after offer, which would have replaced it. The digest is valid, so the file scheme
        // of the address is what stops the install.
        server.manifest.insert(u"setup_download_url"_s, u"file:///tmp/setup.exe"_s);
        TestRoot base;
        auto root = rootFor(server.http.baseUrl(), base);
        ScriptedPrompts prompts;
        QCoro::waitFor(root->updates().checkWindowsSetupUpdate(&prompts));
        QTRY_COMPARE(prompts.failures, QStringList{u"Bad setup URL: file:///tmp/setup.exe"_s});
        QVERIFY(base.processes->started().isEmpty());
    }

    void theBannersButtonInstallsThePendingOffer()
    {
        const QByteArray installer(120'000, 'b');
        UpdateServer server;
        server.offer(u"1.0.300+300"_s, installer);
        TestRoot base;
        auto root = rootFor(server.http.baseUrl(), base);
        ScriptedPrompts later;
        later.installChosen = false;
        QCoro::waitFor(root->updates().checkWindowsSetupUpdate(&later));
        // After "Later" the offer is merely pending.
        QVERIFY(base.processes->started().isEmpty());

        // The prompts would still answer "Later", so the start below shows that this call does not
        // depend on the dialog's answer.
        QCoro::waitFor(root->updates().installPendingWindowsUpdate(&later));
        QCOMPARE(base.processes->started().size(), 1);
        QCOMPARE(base.processes->exitCodes(), QList<int>{0});
    }

    void progressIsUnknownWithoutASize()
    {
        // A download reports its total as -1 when the size is unknown. Zero is treated alike,
        // which also avoids a division by zero.
        QCOMPARE(WindowsSetupUpdater::fractionOf(500, 0), std::nullopt);
        QCOMPARE(WindowsSetupUpdater::fractionOf(500, -1), std::nullopt);
        QCOMPARE(WindowsSetupUpdater::fractionOf(250, 1000), std::optional<double>(0.25));
    }

    void anInstallerThatNeverAnswersFailsAfterItsLimit()
    {
        UpdateServer server;
        server.offer(u"1.0.300+300"_s, QByteArray(100'000, 'i'));
        // The server takes the request for the installer but sends no answer, so just the time
        // limit can end the download.
        server.installer.hang = true;
        const auto clock = std::make_shared<VirtualClock>();
        TestRoot base;
        base.clock = clock;
        auto root = rootFor(server.http.baseUrl(), base);
        ScriptedPrompts prompts;
        auto check = root->updates().checkWindowsSetupUpdate(&prompts);
        // The second request is the installer's. Time may move only once it has arrived, or the
        // limit would not yet be running.
        QVERIFY(server.http.waitForRequests(2));
        // The limit is 480 seconds: after 479 nothing has failed, and one second more ends the
        // download.
        clock->advance(479s);
        QVERIFY(prompts.failures.isEmpty());
        clock->advance(1s);
        QTRY_COMPARE(prompts.failures.size(), 1);
        QVERIFY(prompts.failures.first().startsWith(u"Setup download failed: "_s));
        QVERIFY(base.processes->started().isEmpty());
        // The check is waited for last, so that it does not outlive the prompts and the root it
        // uses.
        QCoro::waitFor(std::move(check));
    }

    void doesNothingWhereNoWindowsInstallationIsKept()
    {
        UpdateServer server;
        server.offer(u"1.0.300+300"_s, QByteArray(100'000, 'i'));
        TestRoot base;
        // Built without rootFor, which would switch the support on again.
        base.windowsSetupSupported = false;
        base.backend = QUrl(u"http://127.0.0.1:9"_s);
        base.updateServerUrl = server.http.baseUrl().toString();
        auto root = base.build();
        ScriptedPrompts prompts;
        QCoro::waitFor(root->updates().checkWindowsSetupUpdate(&prompts));
        // Not even the manifest is asked for, although the server has a newer build to offer.
        QVERIFY(server.http.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSelfUpdate)
#include "tst_self_update.moc"
