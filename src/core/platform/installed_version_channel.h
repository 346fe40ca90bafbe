#pragma once

#include "guarded.h"

#include <QObject>
#include <QString>
#include <QVariant>

// The native side's "getInstalledVersion" on the application channel: the version of the
// installed package, which the installer knows and the compiled program may not.
class InstalledVersionChannel : public QObject
{
public:
    // What came back: normally a map with "versionName" (text) and "buildNumber" (integer or
    // text); failed, with the reason, when the call itself failed.
    struct Reply
    {
        QVariant value{};
        bool failed = false;
        QString error{};
    };

    virtual ~InstalledVersionChannel() = default;
    virtual Guarded<Reply> getInstalledVersion() = 0;
};

// Where no native side reports an installed package (every platform but the Windows build):
// the answer is the version compiled into the program.
class CompiledVersionChannel final : public InstalledVersionChannel
{
public:
    CompiledVersionChannel(QString versionName, int buildNumber);

    Guarded<Reply> getInstalledVersion() override;

private:
    QString m_versionName;
    int m_buildNumber;
};
