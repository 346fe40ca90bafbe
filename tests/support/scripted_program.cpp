/*
 * Runs the program under test as a child process and follows it by its output. start() writes the
 * script file and launches; the waiting methods go through awaitUntil(), which uses readOn() and
 * keepOutput() to bring the kept text up to date. The text in m_output grows only during such
 * calls, so hasSaid() and output() answer from the last read.
 */
#include "scripted_program.h"

#include "program_window.h"
#include "stop_process.h"

#include <QDeadlineTimer>
#include <QFile>

using namespace Qt::StringLiterals;

ScriptedProgram::ScriptedProgram(QString scriptFile)
    : m_scriptFile(std::move(scriptFile))
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

ScriptedProgram::~ScriptedProgram()
{
    // Stopped here while m_process and the output buffers still exist, since stop() uses both.
    stop();
}

bool ScriptedProgram::start(const Run &run, QString *why)
{
    QFile script(m_scriptFile);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || script.write(run.script.join(u'\n').toUtf8()) < 0) {
        *why = u"the script cannot be written to %1"_s.arg(m_scriptFile);
        return false;
    }
    // Closing flushes the buffered text, so the program finds the whole script when it opens the
    // file.
    script.close();
    for (int start = 1;; ++start) {
        // Output of an earlier start is dropped, or its late keyring line would end the wait for
        // the new one at once.
        m_printed.clear();
        m_output.clear();
        m_process.setProcessEnvironment(run.environment);
        m_process.start(run.program,
                        QStringList{u"--ui-script="_s + m_scriptFile,
                                    u"--position-replay="_s + run.drive,
                                    u"--replay-speed="_s + QString::number(run.speed)}
                            + run.arguments);
        if (!m_process.waitForStarted()) {
            *why = m_process.errorString();
            return false;
        }
        // A start that opens no home otherwise is left to the script, whose steps tell why.
        const bool keyringLate = awaitUntil(
                                     [this] {
                                         return m_output.contains(ProgramWindow::homeLine)
                                             || m_output.contains(ProgramWindow::keyringLateLine);
                                     },
                                     ProgramWindow::startSilenceLimit)
            && !m_output.contains(ProgramWindow::homeLine);
        // Silence up to the limit, or a program that ended, also counts as started. So does the
        // last allowed start, even when its keyring was late again.
        if (!keyringLate || start == ProgramWindow::startsForALateKeyring)
            return true;
        qInfo().noquote() << u"The keyring answered the program too late; it starts again"_s;
        stop();
    }
}

bool ScriptedProgram::hasSaid(const QString &text) const
{
    // The newline makes the whole line match: "home" is not found in "[Script] home again".
    return m_output.contains(u"[Script] "_s + text + u'\n');
}

bool ScriptedProgram::awaitSaid(const QString &text, std::chrono::milliseconds limit)
{
    return awaitUntil([this, &text] { return hasSaid(text); }, limit);
}

bool ScriptedProgram::awaitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    for (;;) {
        // Reading comes before both checks, so the last words of an ended program still count and
        // a limit of zero still gets one look.
        readOn(100);
        if (done())
            return true;
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
    }
}

void ScriptedProgram::readOn(int waitMs)
{
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForReadyRead(waitMs);
    keepOutput();
}

void ScriptedProgram::keepOutput()
{
    // Decoded whole: a read may end inside a character.
    m_printed += m_process.readAll();
    m_output = QString::fromUtf8(m_printed);
}

void ScriptedProgram::kill()
{
    m_process.kill();
    m_process.waitForFinished(5000);
    keepOutput();
}

void ScriptedProgram::stop()
{
    stopProcess(m_process);
    keepOutput();
}
