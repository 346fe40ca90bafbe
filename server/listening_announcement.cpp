/*
 * QUrl puts the brackets an IPv6 address needs around the host, and the flush gets the line
 * through a pipe at once.
 */
#include "listening_announcement.h"

#include <QUrl>

#include <cstdio>

using namespace Qt::StringLiterals;

void announceListening(QStringView program, const QHostAddress &address, quint16 port)
{
    QUrl root;
    root.setScheme(u"http"_s);
    root.setHost(address.toString());
    root.setPort(port);
    std::fputs(qPrintable(program.toString() + u" listening on "_s + root.toString() + u'\n'),
               stdout);
    std::fflush(stdout);
}
