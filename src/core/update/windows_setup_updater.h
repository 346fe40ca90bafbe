#pragma once

#include "core/platform/guarded.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class ProcessControl;
class QNetworkAccessManager;

// Downloads the Windows installer into a fresh temporary folder, makes sure it is whole and
// the very file the manifest names by its SHA-256 digest, starts it silently and ends the
// program so that the installer can replace it. Nothing that fails these checks is started.
class WindowsSetupUpdater final : public QObject
{
    Q_OBJECT

public:
    // The fraction received from 0 to 1, or none while the size is unknown.
    using Progress = std::function<void(std::optional<double>)>;

    struct Outcome
    {
        // The installer was started and the program is ending.
        bool launched = false;
        // Why not, as the failure dialog shows it.
        QString error{};
    };

    static constexpr qint64 minimumInstallerSize = 100'000;
    static constexpr std::chrono::seconds responseLimit{480};
    static constexpr std::chrono::milliseconds exitDelay{600};
    // The switches of a silent Inno Setup run.
    static const QStringList silentSwitches;

    // The download folders are made under temporaryRoot.
    WindowsSetupUpdater(QNetworkAccessManager &network, Clock &clock, ProcessControl &processes,
                        QString temporaryRoot, QObject *parent = nullptr);

    Guarded<Outcome> downloadAndInstall(Progress onProgress, QString url, QString expectedSha256);

    // received / total, or none when the total is unknown (0 or less).
    [[nodiscard]] static std::optional<double> fractionOf(qint64 received, qint64 total);

private:
    struct Download;
    Guarded<Download> download(QUrl url, QString path, Progress onProgress);

    QNetworkAccessManager &m_network;
    Clock &m_clock;
    ProcessControl &m_processes;
    QString m_temporaryRoot;
};
