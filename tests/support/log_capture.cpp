/*
 * Collects log messages by installing a Qt message handler for the life of the object. A handler
 * is a plain function without an object, so the lines sit in one file-level list that each new
 * capture empties; captures therefore must not overlap.
 */
#include "log_capture.h"

#include <QLoggingCategory>

namespace {

QStringList capturedLines;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedLines.append(message);
}

} // namespace

LogCapture::LogCapture()
{
    capturedLines.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("trabbet.*=true"));
    m_previous = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    // The earlier handler comes back, and the empty rules drop the filter set in the constructor.
    qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules(QString());
}

const QStringList &LogCapture::lines() const
{
    return capturedLines;
}

QStringList LogCapture::linesStartingWith(const QString &prefix) const
{
    QStringList result;
    for (const QString &line : capturedLines) {
        if (line.startsWith(prefix))
            result.append(line);
    }
    return result;
}

void LogCapture::clear()
{
    capturedLines.clear();
}
