// trabbet-tile-server: the local map tile server.
//   trabbet-tile-server [--listen ADDRESS] [--port PORT]
// Prints "trabbet-tile-server listening on <root>" as its first line on standard output.

#include "listening_announcement.h"
#include "tile_server.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // The tiles are painted off any screen; the server never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"trabbet-tile-server"_s);

    const QCommandLineOption listen{u"listen"_s, u"Address to listen on."_s, u"address"_s,
                                    u"127.0.0.1"_s};
    const QCommandLineOption port{u"port"_s, u"Port to listen on; 0 picks a free one."_s, u"port"_s,
                                  u"0"_s};
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Local map tile server of drawn raster tiles."_s);
    parser.addHelpOption();
    parser.addOptions({listen, port});
    parser.process(app);

    TileServer server;
    const QHostAddress address(parser.value(listen));
    const quint16 listened = server.listenOn(address, quint16(parser.value(port).toUInt()));
    if (listened == 0) {
        QTextStream(stderr) << "trabbet-tile-server: cannot listen on " << parser.value(listen)
                            << Qt::endl;
        return 1;
    }
    announceListening(u"trabbet-tile-server", address, listened);
    return app.exec();
}
