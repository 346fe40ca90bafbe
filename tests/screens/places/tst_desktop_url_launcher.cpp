#include "core/auth/auth_password_service.h"
#include "core/messaging/messenger_service.h"
#include "core/platform/logging.h"
#include "screens/platform/desktop_url_launcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Receives the addresses the desktop hands to the handler of a scheme.
class SchemeHandler : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> received;

public Q_SLOTS:
    void handle(const QUrl &url) { received.append(url); }
};

// The desktop launcher hands addresses to the desktop's handler of their scheme.
class TestDesktopUrlLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handsTheAddressToTheDesktop()
    {
        SchemeHandler handler;
        QDesktopServices::setUrlHandler(u"osmandmaps"_s, &handler, "handle");
        DesktopUrlLauncher launcher;
        const QUrl url(u"osmandmaps://navigate?destination=RWG&profile=truck"_s);
        QVERIFY(launcher.openUrl(url));
        QDesktopServices::unsetUrlHandler(u"osmandmaps"_s);
        QCOMPARE(handler.received, QList<QUrl>{url});
    }

    // A link the desktop cannot open is reported by Qt with its whole address: the new password
    // of a reset, sent by WhatsApp, reaches neither the log file nor the terminal.
    void aMessageLinkNotOpenedLeavesNoPasswordInTheLog()
    {
        const QTemporaryDir dir;
        const QString logPath = dir.filePath(u"program.log"_s);
        const QString terminalPath = dir.filePath(u"terminal.txt"_s);
        const QString password = u"K7PX3M9Q"_s;
        const QString text
            = AuthPasswordService::forgotPasswordMessage(u"acme"_s, password, u"380671234567"_s);

        const QtMessageHandler testHandler = qInstallMessageHandler(nullptr);
        std::fflush(stderr);
        const int terminal = ::dup(STDERR_FILENO);
        const int capture = ::open(qPrintable(terminalPath), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(capture, STDERR_FILENO);
        ::close(capture);
        Logging::install(logPath);
        DesktopUrlLauncher launcher;
        for (const QUrl &link : MessengerService::links(
                 MessengerChannel::whatsapp,
                 {.subject = {}, .text = text, .recipientPhone = u"380671234567"_s}))
            launcher.openUrl(link);
        std::fflush(stderr);
        ::dup2(terminal, STDERR_FILENO);
        ::close(terminal);
        qInstallMessageHandler(testHandler);

        for (const QString &path : {logPath, terminalPath}) {
            QFile written(path);
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QString lines = QString::fromUtf8(written.readAll());
            QVERIFY2(!lines.isEmpty(), qPrintable(path));
            QVERIFY2(!lines.contains(password), qPrintable(lines));
        }
    }
};

QTEST_MAIN(TestDesktopUrlLauncher)
#include "tst_desktop_url_launcher.moc"
