// trabbet-sheets-server: the local stand-in of the hosted spreadsheet service.
//   trabbet-sheets-server --data-dir D --service-id-file F [--listen A] [--port P]
// The service id is read from a file, never from the command line, where other users could
// see it.

#include "listening_announcement.h"
#include "sheet_store.h"
#include "sheets_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// The same objects serve to register the options with the parser and to read their values back, so
// each name is spelled only once.
struct Options
{
    QCommandLineOption listen{u"listen"_s, u"Address to listen on."_s, u"address"_s,
                              u"127.0.0.1"_s};
    QCommandLineOption port{u"port"_s, u"Port to listen on; 0 picks a free one."_s, u"port"_s,
                            u"0"_s};
    QCommandLineOption dataDir{u"data-dir"_s, u"Folder of the spreadsheet's data."_s, u"path"_s};
    QCommandLineOption serviceIdFile{u"service-id-file"_s, u"File holding the service id."_s,
                                     u"path"_s};
    QCommandLineOption maxBody{u"max-body-bytes"_s, u"Largest request body accepted."_s, u"bytes"_s,
                               QString::number(1024 * 1024)};
};

// Returns the exit code, so that main() can report and leave in one statement.
int fail(const QString &message)
{
    QTextStream(stderr) << "trabbet-sheets-server: " << message << Qt::endl;
    return 1;
}

// The id stands as one segment of a path: letters, digits, "-" and "_", and long enough not
// to be guessed.
std::optional<QByteArray> readServiceId(const QString &path, QString *why)
{
    static const QRegularExpression shape(u"^[A-Za-z0-9_-]{8,128}$"_s);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        *why = u"cannot read the service id file %1"_s.arg(path);
        return std::nullopt;
    }
    // Trimming drops the line break that editors leave at the end of a file, which the pattern
    // would not accept as part of an id.
    const QByteArray id = file.readAll().trimmed();
    // Latin-1 maps each byte to one character, so a byte outside ASCII cannot vanish in decoding
    // and fails the pattern. The message states the rule and does not repeat the file's content,
    // which may be a mistyped id.
    if (!shape.match(QString::fromLatin1(id)).hasMatch()) {
        *why = u"the service id must be 8 to 128 letters, digits, \"-\" or \"_\""_s;
        return std::nullopt;
    }
    return id;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"trabbet-sheets-server"_s);

    Options options;
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Local stand-in of the hosted spreadsheet service."_s);
    parser.addHelpOption();
    parser.addOptions(
        {options.listen, options.port, options.dataDir, options.serviceIdFile, options.maxBody});
    // Ends the process itself after --help or on an unknown option, so the code below sees only
    // options that parsed.
    parser.process(app);

    QString why;
    auto serviceId = readServiceId(parser.value(options.serviceIdFile), &why);
    if (!serviceId)
        return fail(why);
    const QString dataDir = parser.value(options.dataDir);
    // An existing folder is fine, as mkpath() succeeds for it too.
    if (dataDir.isEmpty() || !QDir().mkpath(dataDir))
        return fail(u"--data-dir must name a folder that can be created"_s);
    // Declared before the server that works on it, so it is destroyed after the server.
    SheetStore store(QDir(dataDir).filePath(u"sheets.sqlite"_s));
    if (!store.open(&why))
        return fail(u"cannot open the sheets: "_s + why);

    // Text that is no number reads as 0, and this or a negative value is raised to a limit of one
    // byte.
    const qint64 maxBody = std::max(1LL, parser.value(options.maxBody).toLongLong());
    SheetsServer server(store, std::move(*serviceId), maxBody);
    const QHostAddress address(parser.value(options.listen));
    const quint16 port = server.listenOn(address, quint16(parser.value(options.port).toUInt()));
    // Port 0 in the request asks for a free port, but as a result it means that listening failed.
    if (port == 0)
        return fail(u"cannot listen on %1"_s.arg(parser.value(options.listen)));
    // Only now is the real port known when a free one was asked for.
    announceListening(u"trabbet-sheets-server", address, port);
    return app.exec();
}
