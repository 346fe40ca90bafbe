#pragma once

#include "report_file_writer.h"

#include <QByteArray>
#include <QString>

// The driver daily report on A4 pages: the title in bold, then every line of the text as its
// own paragraph, over as many pages as it takes.
class DailyReportPdfService
{
public:
    // The PDF's bytes; empty when it could not be made.
    [[nodiscard]] static QByteArray document(const QString &text, const QString &title);
    // The file base name + "_" + milliseconds + ".pdf" in the writer's folder.
    [[nodiscard]] static ReportFileOutcome buildFile(const ReportFileWriter &writer,
                                                     const QString &text, const QString &baseName,
                                                     const QString &title);
};
