#pragma once

#include "core/platform/guarded.h"

#include <QObject>
#include <QString>

#include <optional>

class InstalledVersionChannel;

// A version as written in the update manifest and shown to users: "1.0.211+217".
struct ParsedVersion
{
    QString name;
    int build = 0;

    friend bool operator==(const ParsedVersion &, const ParsedVersion &) = default;
};

// The program's own version: the one compiled in, replaced by the installed package's version
// once the native side has reported it.
class AppVersion final : public QObject
{
    Q_OBJECT

public:
    // The version compiled into the program (set by the build, TRABBET_VERSION_NAME and
    // TRABBET_BUILD_NUMBER).
    static const QString compiledName;
    static const int compiledBuild;

    explicit AppVersion(InstalledVersionChannel &channel, QObject *parent = nullptr);

    // Trimmed; without "+" the whole text is the name and, read as a number, the build; with
    // "+" the name comes before the first "+" and the build after it. A build that is no
    // number is 0. Nullopt for an empty text.
    [[nodiscard]] static std::optional<ParsedVersion> parse(const QString &text);

    [[nodiscard]] const QString &versionName() const { return m_versionName; }
    [[nodiscard]] int buildNumber() const { return m_buildNumber; }
    // versionName + "+" + buildNumber.
    [[nodiscard]] QString label() const;
    [[nodiscard]] bool isSynced() const { return m_synced; }

    // Asks the native side for the installed version, once per process: a reply that is no map
    // is asked again next time; a failure is logged and not asked again.
    Guarded<> ensurePlatformSynced();

private:
    InstalledVersionChannel &m_channel;
    QString m_versionName = compiledName;
    int m_buildNumber = compiledBuild;
    bool m_synced = false;
};
