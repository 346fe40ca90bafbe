#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// The built program run by a test as its user would run it: started over a profile with a
// script of user steps (--ui-script) and a recorded drive played as its positions, fast-forwarded
// from the script's "fast-forward" step on. What it prints is kept as it comes, so the test can
// wait for a line the script says ("[Script] <text>") while it watches the backend.
class ScriptedProgram
{
public:
    struct Run
    {
        QString program;
        QProcessEnvironment environment;
        // The text of the script, written to a file for the run.
        QStringList script;
        // The file of the recorded drive.
        QString drive;
        double speed = 1;
        // Further switches, such as the role window to open.
        QStringList arguments{};
    };

    explicit ScriptedProgram(QString scriptFile);
    ~ScriptedProgram();

    // False, with the reason in *why, when the program did not start. A program that stayed at
    // the sign-in because its keyring answered too late is started again, as a program window is
    // (ProgramWindow::keyringLateLine).
    [[nodiscard]] bool start(const Run &run, QString *why);
    // Whether the script said the text by the time given, reading on meanwhile; false at once
    // when the program ended.
    [[nodiscard]] bool awaitSaid(const QString &text, std::chrono::milliseconds limit);
    // Whether the condition holds by the time given, checked every tenth of a second while the
    // program's output is read.
    [[nodiscard]] bool awaitUntil(const std::function<bool()> &done,
                                  std::chrono::milliseconds limit);
    // Ends the program at once (SIGKILL), as a crash or a phone that took it away would.
    void kill();
    // Asks the program to end, and kills it when it does not.
    void stop();

    // What the program printed so far, for the message of a failure.
    [[nodiscard]] QString output() const { return m_output; }
    [[nodiscard]] bool hasSaid(const QString &text) const;

private:
    void readOn(int waitMs);
    void keepOutput();

    QString m_scriptFile;
    QProcess m_process;
    QByteArray m_printed;
    QString m_output;
};
