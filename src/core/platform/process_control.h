#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Process control: the running program's own executable, starting a program as a process of
// its own without waiting for it, and ending this program. The installer run of a self-update
// and the windows of other roles and modules go through it, so that tests record what would
// have been started instead of starting it.
class ProcessControl
{
public:
    // A program to start.
    struct Start
    {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        // What the program reads on its standard input, through a pipe that only it inherits;
        // when empty, it shares this program's standard input.
        QByteArray input{};
    };

    virtual ~ProcessControl() = default;

    // The resolved path of the running executable.
    [[nodiscard]] virtual QString executablePath() const = 0;
    // Starts the program; false, with the reason in *error, when it could not be started.
    virtual bool startDetached(const Start &start, QString *error) = 0;
    // Ends this program with the exit code once the event loop regains control.
    virtual void exit(int code) = 0;
};

// The operating system's process control.
class SystemProcessControl final : public ProcessControl
{
public:
    [[nodiscard]] QString executablePath() const override;
    bool startDetached(const Start &start, QString *error) override;
    void exit(int code) override;
};
