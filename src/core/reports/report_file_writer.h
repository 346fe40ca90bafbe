#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <chrono>

class Clock;

// What became of one report file: its path, or why it was not written.
struct ReportFileOutcome
{
    QString filePath;
    QString error;

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// Writes the report files (PDF, CSV) into one output folder as base name + "_" + the clock's
// time in milliseconds since the epoch + "." + extension. The base name is built from company
// ids, phones and logistics names, so it is reduced to letters, digits, "_" and "-" (each run
// of other characters becomes one "_"): no name leads out of the folder. A file that cannot be
// written gives an outcome with the reason, never an exception, so that the caller goes on
// with its other files.
class ReportFileWriter
{
public:
    ReportFileWriter(QString outputFolder, const Clock &clock);

    [[nodiscard]] ReportFileOutcome write(const QString &baseName, QStringView extension,
                                          const QByteArray &content) const;
    // A PDF made in memory; bytes that are empty mean the document could not be made.
    [[nodiscard]] ReportFileOutcome writePdf(const QString &baseName, const QByteArray &pdf) const;

    // Report files are kept as long as the journal they are made from (the backend purges it
    // after 48 hours): older files, in the folder and its subfolders, are removed, and the
    // subfolders they leave empty with them. Links are removed, never followed.
    static constexpr std::chrono::hours retention{48};
    void removeExpired() const;

    // The base name as it goes into the file name; "report" when nothing of it is left.
    [[nodiscard]] static QString safeBaseName(const QString &baseName);

private:
    QString m_outputFolder;
    const Clock &m_clock;
};
