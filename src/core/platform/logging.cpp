#include "logging.h"

#include "app_paths.h"
#include "log_repeats.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>

#include <array>
#include <cstdio>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcApp, "trabbet.app")
Q_LOGGING_CATEGORY(lcPrefs, "trabbet.prefs")
Q_LOGGING_CATEGORY(lcHttp, "trabbet.http")
Q_LOGGING_CATEGORY(lcSettings, "trabbet.settings")
Q_LOGGING_CATEGORY(lcMap, "trabbet.map")

namespace {

QFile *logFile = nullptr;
QMutex logMutex;
// The lines held back as repeats, apart for each kind of message (QtDebugMsg to QtInfoMsg).
std::array<LogRepeats, QtInfoMsg + 1> repeats;

const QString masked = u"***"_s;

struct Rule
{
    QRegularExpression pattern;
    QString replacement;
};

const std::vector<Rule> &redactionRules()
{
    static const std::vector<Rule> rules = [] {
        const auto options = QRegularExpression::CaseInsensitiveOption;
        return std::vector<Rule>{
            // Signed tokens (three base64url parts, the first a JSON header).
            {QRegularExpression(u"eyJ[A-Za-z0-9_-]*\\.[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]*"_s), masked},
            {QRegularExpression(u"(bearer\\s+)\\S+"_s, options), u"\\1"_s + masked},
            // key=value, key: value and "key":"value" forms of secret fields.
            {QRegularExpression(
                 u"(\"?\\b(?:apikey|api_key|anon_key|password|passwd|pin|credential|secret|token|"
                 "p_credential|p_current|p_new_password)\\b\"?\\s*[:=]\\s*\"?)[^\"&,\\s}]+"_s,
                 options),
             u"\\1"_s + masked},
            // The text of a message in a messenger's or mail link, up to the next parameter: it
            // may carry a new password (Qt reports a link it cannot open with its address).
            {QRegularExpression(u"([?&](?:text|body)=)[^&]*"_s, options), u"\\1"_s + masked},
        };
    }();
    return rules;
}

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QMutexLocker lock(&logMutex);
    const QStringList passed
        = repeats.at(type).pass(Logging::redact(message), QDateTime::currentDateTime());
    for (const QString &text : passed) {
        const QByteArray bytes = qFormatLogMessage(type, context, text).toUtf8() + '\n';
        // Debug lines are the detail of expected outcomes (a refused request, a skipped step):
        // the log file keeps them, the terminal stays readable without them.
        if (type != QtDebugMsg)
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        if (logFile) {
            logFile->write(bytes);
            logFile->flush();
        }
    }
}

} // namespace

QString Logging::redact(const QString &line)
{
    QString result = line;
    for (const Rule &rule : redactionRules())
        result.replace(rule.pattern, rule.replacement);
    return result;
}

QString Logging::defaultLogFilePath()
{
    return QDir(AppPaths::dataDir()).filePath(u"trabbet.log"_s);
}

void Logging::install(const QString &logFilePath)
{
    qSetMessagePattern(
        u"%{time yyyy-MM-dd hh:mm:ss.zzz} %{if-warning}W %{endif}%{if-critical}C %{endif}%{message}"_s);
    {
        QMutexLocker lock(&logMutex);
        repeats.fill(LogRepeats());
        delete logFile;
        logFile = new QFile(logFilePath);
        if (!logFile->open(QIODevice::Append | QIODevice::Text)) {
            delete logFile;
            logFile = nullptr;
        }
    }
    qInstallMessageHandler(writeLine);
}
