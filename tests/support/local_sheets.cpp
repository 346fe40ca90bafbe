/*
 * Runs the spreadsheet server for tests by calling scripts/sheets as a child process with the
 * commands start, stop and status. Both factories first check that the server binary and the
 * script exist; one wraps the shared fixture folder and starts at once, the other makes a
 * temporary folder and leaves start() to the test. start() reads the root and id from the script's
 * output, so rootUrl(), serviceId() and endpointPath() mean something only after it has succeeded.
 */
#include "local_sheets.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

constexpr int scriptTimeoutMs = 20000;

// Stores the reason if the caller asked for one and gives back null, so a factory can refuse in
// one return statement.
std::unique_ptr<LocalSheets> refuse(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return nullptr;
}

// The value of NAME=value in the script's output; printf %q leaves roots and ids as they are.
QString assignedValue(const QByteArray &output, const QString &name)
{
    const QStringList lines = QString::fromUtf8(output).split(u'\n');
    for (const QString &line : lines) {
        // The '=' is part of the match, so a longer name with the same beginning is not taken. The
        // first matching line wins.
        if (line.startsWith(name + u'='))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

bool scriptAvailable(QString *why)
{
    // An unset variable reads as an empty path, which does not exist, so it is refused here as
    // well.
    if (!QFile::exists(qEnvironmentVariable("TRABBET_SHEETS_SERVER_BIN"))) {
        if (why)
            *why = u"no trabbet-sheets-server binary (TRABBET_SHEETS_SERVER_BIN)"_s;
        return false;
    }
    if (!QFile::exists(qEnvironmentVariable("TRABBET_SOURCE_DIR") + u"/scripts/sheets"_s)) {
        if (why)
            *why = u"no scripts/sheets (TRABBET_SOURCE_DIR)"_s;
        return false;
    }
    return true;
}

} // namespace

LocalSheets::LocalSheets(QString dataFolder, bool ownsServer)
    : m_dataFolder(std::move(dataFolder))
    , m_ownsServer(ownsServer)
{
}

std::unique_ptr<LocalSheets> LocalSheets::fixture(QString *why)
{
    const QString folder = qEnvironmentVariable("TRABBET_TEST_SHEETS_DIR");
    if (folder.isEmpty())
        return refuse(why, u"no spreadsheet fixture (TRABBET_TEST_SHEETS_DIR)"_s);
    if (!scriptAvailable(why))
        return nullptr;
    // The constructor is private, so std::make_unique could not call it. The false keeps the
    // destructor from stopping a server other tests share.
    std::unique_ptr<LocalSheets> sheets(new LocalSheets(folder, false));
    if (!sheets->start(why))
        return nullptr;
    return sheets;
}

std::unique_ptr<LocalSheets> LocalSheets::create(QString *why)
{
    if (!scriptAvailable(why))
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        return refuse(why, u"no temporary folder"_s);
    std::unique_ptr<LocalSheets> sheets(new LocalSheets(folder->filePath(u"sheets"_s), true));
    // The folder lives as long as the object. Members are destroyed after the destructor's body,
    // so stop() still finds the data folder in place.
    sheets->m_ownFolder = std::move(folder);
    return sheets;
}

LocalSheets::~LocalSheets()
{
    if (m_ownsServer)
        stop();
}

int LocalSheets::runScript(const QString &command, QByteArray *output) const
{
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TRABBET_SHEETS_DIR"_s, m_dataFolder);
    script.setProcessEnvironment(environment);
    // The script's errors show up in the test's own error output, while standard output stays
    // apart for start() to parse.
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(qEnvironmentVariable("TRABBET_SOURCE_DIR") + u"/scripts/sheets"_s, {command});
    // The wait also fails when the script could not be started. After a timeout the process is
    // killed and waited for, so it is gone before the QProcess is destroyed.
    if (!script.waitForFinished(scriptTimeoutMs) || script.exitStatus() != QProcess::NormalExit) {
        script.kill();
        script.waitForFinished();
        return -1;
    }
    if (output)
        *output = script.readAllStandardOutput();
    return script.exitCode();
}

bool LocalSheets::start(QString *why)
{
    QByteArray output;
    if (runScript(u"start"_s, &output) != 0) {
        if (why)
            *why = u"scripts/sheets start failed"_s;
        return false;
    }
    m_root = QUrl(assignedValue(output, u"TRABBET_SHEET_URL"_s));
    m_serviceId = assignedValue(output, u"TRABBET_SHEET_ID"_s);
    // A missing line gives an empty value, and an empty QUrl is not valid, so either missing line
    // ends here.
    if (!m_root.isValid() || m_serviceId.isEmpty()) {
        if (why)
            *why = u"scripts/sheets start named no root and id"_s;
        return false;
    }
    return true;
}

QString LocalSheets::endpointPath() const
{
    return u"/api/v1/"_s + m_serviceId;
}

bool LocalSheets::stop()
{
    return runScript(u"stop"_s) == 0;
}

bool LocalSheets::isRunning() const
{
    return runScript(u"status"_s) == 0;
}
