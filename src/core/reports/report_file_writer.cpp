/*
 * Puts finished report bytes on disk under a cleaned, time-stamped name and clears out files past
 * their keeping time. PDF bytes first pass a check for emptiness, then join the common write path,
 * which returns either the full path or an error text and logs a failure. Only the folder and the
 * clock are kept between calls, so the clean-up judges a file by its modification time, not by its
 * name.
 */
#include "report_file_writer.h"

#include "core/platform/clock.h"
#include "reports_logging.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

using namespace Qt::StringLiterals;

ReportFileWriter::ReportFileWriter(QString outputFolder, const Clock &clock)
    : m_outputFolder(std::move(outputFolder))
    , m_clock(clock)
{
}

QString ReportFileWriter::safeBaseName(const QString &baseName)
{
    static const QRegularExpression unsafeRun(u"[^A-Za-z0-9_-]+"_s);
    // "Рейс 12/A" becomes "_12_A". A name made wholly of other characters becomes a single "_", so
    // "report" stands in only for an empty one.
    const QString safe = QString(baseName).replace(unsafeRun, u"_"_s);
    return safe.isEmpty() ? u"report"_s : safe;
}

// QSaveFile writes to a temporary file that takes the final name at commit(), so a failed write
// leaves no partial report at the path.
ReportFileOutcome ReportFileWriter::write(const QString &baseName, QStringView extension,
                                          const QByteArray &content) const
{
    const QString name = safeBaseName(baseName) + u'_'
        + QString::number(m_clock.now().toMSecsSinceEpoch()) + u'.' + extension;
    const QDir folder(m_outputFolder);
    const QString path = folder.absoluteFilePath(name);
    ReportFileOutcome outcome;
    QSaveFile file(path);
    // A link left at the name would have the file written where it points.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        outcome.error = u"a link stands at the file's name"_s;
    else if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()
             || !file.commit())
        outcome.error = file.errorString();
    if (!outcome.ok()) {
        qCWarning(lcReports).noquote()
            << u"[Report] file %1 not written: %2"_s.arg(name, outcome.error);
        return outcome;
    }
    outcome.filePath = path;
    return outcome;
}

void ReportFileWriter::removeExpired() const
{
    // With the clock at Wednesday noon the cutoff is Monday noon; a file modified exactly then is
    // kept.
    const QDateTime cutoff = m_clock.now().addSecs(-std::chrono::seconds(retention).count());
    QStringList folders;
    QDirIterator entries(m_outputFolder, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // A link to a folder counts as a file here and never enters the rmdir list. The iterator
        // reaches a folder before its contents, so prepending puts the deepest first.
        if (entry.isDir() && !entry.isSymLink())
            folders.prepend(entry.filePath());
        else if (entry.lastModified() < cutoff && !QFile::remove(entry.filePath()))
            qCWarning(lcReports).noquote()
                << u"[Report] old file %1 not removed"_s.arg(entry.fileName());
    }
    // Deepest first: rmdir takes a folder only once it is empty.
    for (const QString &folder : std::as_const(folders))
        QDir().rmdir(folder);
}

ReportFileOutcome ReportFileWriter::writePdf(const QString &baseName, const QByteArray &pdf) const
{
    // ReportPdfDocument::finish() returns empty bytes when painting fails; stopping here keeps an
    // empty .pdf from being created.
    if (pdf.isEmpty()) {
        qCWarning(lcReports).noquote() << u"[Report] PDF %1 could not be made"_s.arg(baseName);
        return {.filePath = {}, .error = u"the PDF could not be made"_s};
    }
    return write(baseName, u"pdf", pdf);
}
