// trabbet-ocr-text: the recognition rules over a text read on standard input, printed as JSON.
//
//   trabbet-ocr-text [--planning | --terminal | --cargo] < text.txt
#include "core/recognition/cargo_field_extractor.h"
#include "core/recognition/cmr_ocr_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Reads until the input ends and decodes the bytes as UTF-8. An input that cannot be opened gives
// the same empty text as an empty one, so the chosen rules still run on it.
QString readStandardInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(input.readAll());
}

void print(const QJsonObject &json)
{
    // The file object flushes its output when it goes out of scope, and leaves stdout itself open
    // because it was handed the stream rather than a name.
    QFile output;
    if (output.open(stdout, QIODevice::WriteOnly))
        output.write(QJsonDocument(json).toJson(QJsonDocument::Indented));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"trabbet-ocr-text"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Reads recognised or pasted text on standard input and prints what the recognition "
        "rules read from it as JSON."_s);
    parser.addHelpOption();
    const QCommandLineOption planning(u"planning"_s,
                                      u"The CMR boxes of a planning text (the default)."_s);
    const QCommandLineOption terminal(
        u"terminal"_s, u"The numbers and plate markings of a terminal paper or container."_s);
    const QCommandLineOption cargo(
        u"cargo"_s, u"The truck, chassis, container, seal and board numbers of a photo's text."_s);
    parser.addOptions({planning, terminal, cargo});
    // Answers --help and unknown options itself and ends the program there, so the code below sees
    // known options only.
    parser.process(app);

    // Counts the modes given: --terminal with --cargo makes 2 and is refused, none makes 0 and
    // falls through to planning. The count comes before the read, so a wrong call ends without
    // waiting for input.
    const int modes
        = int(parser.isSet(planning)) + int(parser.isSet(terminal)) + int(parser.isSet(cargo));
    if (modes > 1) {
        std::fputs("trabbet-ocr-text: choose one of --planning, --terminal and --cargo\n", stderr);
        return 2;
    }

    const QString text = readStandardInput();
    if (parser.isSet(terminal))
        print(CmrOcrService::parseTerminalText(text).toJson());
    else if (parser.isSet(cargo))
        print(CargoFieldExtractor::parseAllFromRawText(text).toJson());
    else
        print(CmrOcrService::parsePlanningText(text).toJson());
    return 0;
}
