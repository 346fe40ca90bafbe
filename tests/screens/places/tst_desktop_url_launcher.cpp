#include "screens/platform/desktop_url_launcher.h"

#include <QDesktopServices>
#include <QTest>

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
};

QTEST_MAIN(TestDesktopUrlLauncher)
#include "tst_desktop_url_launcher.moc"
