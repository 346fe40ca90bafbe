/*
 * Hands a draft to the xdg-email program in a child process and waits a limited time for its
 * answer. An empty list from arguments() means the draft is refused, which compose() answers with
 * false before starting anything.
 */
#include "mail_composer.h"

#include <QCoro/QCoroProcess>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QStringList XdgEmailComposer::arguments(const MailDraft &draft)
{
    const QString to = draft.to.trimmed();
    // Checked after trimming, so that a leading space cannot hide the dash.
    if (to.startsWith(u'-'))
        return {};
    QStringList arguments{u"--utf8"_s, u"--subject"_s, draft.subject, u"--body"_s, draft.body};
    for (const QString &file : draft.attachments)
        arguments << u"--attach"_s << file;
    if (!to.isEmpty())
        arguments << to;
    return arguments;
}

Guarded<bool> XdgEmailComposer::compose(MailDraft draft)
{
    const QString helper = QStandardPaths::findExecutable(u"xdg-email"_s);
    const QStringList args = arguments(draft);
    if (helper.isEmpty() || args.isEmpty())
        co_return false;
    // The process lives on its own: a mail client the helper runs in the foreground stays
    // open after this answer.
    auto *process = new QProcess(this);
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // A program that fails to start never emits finished, so this case needs its own deletion.
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    // The handlers above may delete the process while the coroutine is suspended; this pointer
    // then turns null.
    const QPointer<QProcess> running(process);
    process->start(helper, args);
    auto waiting = qCoro(process).waitForFinished(answerWait);
    const bool finished = co_await waiting;
    if (!running)
        co_return false;
    // The wait ended without a finish: a process still running counts as success, one that never
    // started does not.
    if (!finished)
        co_return running->state() == QProcess::Running;
    co_return running->exitStatus() == QProcess::NormalExit && running->exitCode() == 0;
}
