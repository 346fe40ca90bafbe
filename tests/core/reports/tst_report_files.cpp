/*
 * Checks the text that goes into CSV reports and the writer that puts report files on disk. The
 * cell and name tests are tables of input and expected output for static functions. The writer
 * tests work in temporary folders and look at what is really there afterwards, including outside
 * the target folder. A fixed virtual clock supplies the time stamp in the file names and the
 * moment against which expiry is measured, so both can be predicted to the millisecond.
 */
#include "core/reports/csv_text.h"
#include "core/reports/report_file_writer.h"
#include "virtual_clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The CSV cells and the writer of the report files.
class TestReportFiles : public QObject
{
    Q_OBJECT

    VirtualClock m_clock{QDateTime::fromMSecsSinceEpoch(1773129600000)};

private Q_SLOTS:
    void csvCell_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << u"Euromax Terminal"_s << u"Euromax Terminal"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("comma") << u"Rotterdam, NL"_s << u"\"Rotterdam, NL\""_s;
        QTest::newRow("semicolon") << u"APM; gate 2"_s << u"\"APM; gate 2\""_s;
        // A quote inside a cell is doubled and the whole cell is wrapped, so the \"Delta\" in the
        // middle becomes \"\"Delta\"\".
        QTest::newRow("double quote doubled")
            << u"the \"Delta\" yard"_s << u"\"the \"\"Delta\"\" yard\""_s;
        // "\r\n" counts as one break, not two: a\r\nb\rc has two breaks and gives three lines. A
        // cell with a break is quoted, or the row would end there.
        QTest::newRow("line breaks as \\n") << u"a\r\nb\rc"_s << u"\"a\nb\nc\""_s;
        QTest::newRow("Cyrillic") << u"Київ"_s << u"Київ"_s;
        // The apostrophe that makes the formula plain text goes in first and the quoting wraps
        // around it, so it stands inside the quotes.
        QTest::newRow("formula =")
            << u"=HYPERLINK(\"http://x\")"_s << u"\"'=HYPERLINK(\"\"http://x\"\")\""_s;
        // A phone number with its plus gets the apostrophe too, since the rule looks at the first
        // character and not at the meaning. Nothing in it calls for quotes.
        QTest::newRow("formula +") << u"+31612345678"_s << u"'+31612345678"_s;
        QTest::newRow("formula -") << u"-2+3"_s << u"'-2+3"_s;
        QTest::newRow("formula @") << u"@SUM(A1)"_s << u"'@SUM(A1)"_s;
        QTest::newRow("formula sign inside is text") << u"a=b"_s << u"a=b"_s;
        // A spreadsheet drops a leading tab or carriage return and reads what follows.
        QTest::newRow("leading tab") << u"\t=1+1"_s << u"'\t=1+1"_s;
        // Unlike the tab, the carriage return is also turned into \n, and that line break brings
        // the quotes.
        QTest::newRow("leading carriage return") << u"\r=1+1"_s << u"\"'\n=1+1\""_s;
        QTest::newRow("leading line break") << u"\n@x"_s << u"\"'\n@x\""_s;
    }
    void csvCell()
    {
        QFETCH(QString, value);
        QFETCH(QString, cell);
        QCOMPARE(CsvText::cell(value), cell);
    }

    void csvRowAndFile()
    {
        // The empty middle cell still takes its place, which shows as two commas in a row, and the
        // row brings its own line end.
        const QString text = CsvText::row({u"shift start"_s, QString(), u"Rotterdam, NL"_s});
        QCOMPARE(text, u"shift start,,\"Rotterdam, NL\"\n"_s);
        // The three bytes in front are the UTF-8 byte order mark; without it some spreadsheets
        // read Cyrillic in a local code page.
        const QByteArray file = CsvText::fileContent(u"Київ\n"_s);
        QCOMPARE(file, QByteArray("\xEF\xBB\xBF") + u"Київ\n"_s.toUtf8());
    }

    void safeBaseName_data()
    {
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<QString>("safe");
        QTest::newRow("kept") << u"owner_daily_brenmoor_31612345678_ROT-LOG"_s
                              << u"owner_daily_brenmoor_31612345678_ROT-LOG"_s;
        QTest::newRow("spaces") << u"daily_brenmoor_316_Rotter Logistics"_s
                                << u"daily_brenmoor_316_Rotter_Logistics"_s;
        // A run of characters outside the permitted ones becomes a single underscore: "../../"
        // gives "_", then "etc", then "/" gives "_" again.
        QTest::newRow("parent folders") << u"../../etc/passwd"_s << u"_etc_passwd"_s;
        QTest::newRow("absolute path") << u"/tmp/x"_s << u"_tmp_x"_s;
        QTest::newRow("Windows path") << u"C:\\Users\\x"_s << u"C_Users_x"_s;
        // The underscore already in the name is not merged with the one that replaces the Cyrillic
        // run, hence two at the end.
        QTest::newRow("Cyrillic") << u"owner_daily_Логістика"_s << u"owner_daily__"_s;
        QTest::newRow("nothing left") << u"..."_s << u"_"_s;
        // The fallback name is for an empty input; "..." above is not empty and ends as "_".
        QTest::newRow("empty") << QString() << u"report"_s;
    }
    void safeBaseName()
    {
        QFETCH(QString, baseName);
        QFETCH(QString, safe);
        QCOMPARE(ReportFileWriter::safeBaseName(baseName), safe);
    }

    void writesIntoTheFolderOnly()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkdir(u"out"_s));
        // The folder lies one level below the root, so a name that climbed out with "../" would
        // leave its file in the root, where the last check looks.
        const QString folder = root.filePath(u"out"_s);
        const ReportFileWriter writer(folder, m_clock);
        const ReportFileOutcome outcome
            = writer.write(u"../escaped"_s, u"csv", QByteArrayLiteral("a,b\n"));
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
        // The name is the cleaned base, the clock's milliseconds and the extension: "../escaped"
        // becomes "_escaped", then "_1773129600000", then ".csv".
        QCOMPARE(outcome.filePath, QDir(folder).filePath(u"_escaped_1773129600000.csv"_s));
        QFile written(outcome.filePath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArrayLiteral("a,b\n"));
        QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList());
    }

    void aFailedFileLeavesTheNextOneWritten()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const ReportFileWriter missingFolder(root.filePath(u"gone"_s), m_clock);
        const ReportFileOutcome failed = missingFolder.write(u"owner"_s, u"pdf", "%PDF");
        QVERIFY(!failed.ok());
        QVERIFY(failed.filePath.isEmpty());
        // The folder is missing here as well, yet the error speaks of the PDF: empty bytes are
        // reported as a PDF that was not made.
        const ReportFileOutcome noPdf = missingFolder.writePdf(u"owner"_s, QByteArray());
        QCOMPARE(noPdf.error, u"the PDF could not be made"_s);

        const ReportFileWriter writer(root.path(), m_clock);
        // A failure is returned as an outcome, not thrown, so a caller can go on to its next file.
        const ReportFileOutcome next = writer.write(u"owner"_s, u"csv", "x");
        QVERIFY2(next.ok(), qPrintable(next.error));
        QVERIFY(QFileInfo::exists(next.filePath));
    }

    // Report files, and the folders of files handed over, go once they are older than the
    // journal they were made from is kept (48 hours); newer ones and what is not a report's
    // stay.
    void filesOlderThanTheRetentionAreRemoved()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir folder(root.path());
        QVERIFY(folder.mkpath(u"to-send/old"_s));
        QVERIFY(folder.mkpath(u"to-send/new"_s));
        const QDateTime now = m_clock.now();
        const auto make = [&folder](const QString &name, const QDateTime &modified) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
            // The bytes must be on disk before the time is set; a later flush on closing would
            // move the modification time to the present.
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        };
        // 49 and 47 hours lie on either side of the 48-hour limit, so a limit wrong by more than
        // an hour shows up.
        make(u"owner_daily_old.pdf"_s, now.addSecs(-49 * 3600));
        make(u"to-send/old/daily.csv"_s, now.addSecs(-72 * 3600));
        make(u"owner_daily_new.pdf"_s, now.addSecs(-47 * 3600));
        make(u"to-send/new/daily.csv"_s, now.addSecs(-3600));

        ReportFileWriter(root.path(), m_clock).removeExpired();

        QCOMPARE(folder.entryList(QDir::Files), QStringList{u"owner_daily_new.pdf"_s});
        // The expired folder itself has to go, not just the file in it, while its neighbour with a
        // file one hour old stays.
        QCOMPARE(QDir(folder.filePath(u"to-send"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{u"new"_s});
        QVERIFY(QFileInfo::exists(folder.filePath(u"to-send/new/daily.csv"_s)));
    }

    void aLinkAtTheNameIsNotFollowed()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString target = root.filePath(u"target.txt"_s);
        // The link bears exactly the name the writer will form from "owner" and the clock, and its
        // target does not exist. Writing through the link would create target.txt.
        QVERIFY(QFile::link(target, root.filePath(u"owner_1773129600000.csv"_s)));
        const ReportFileOutcome outcome
            = ReportFileWriter(root.path(), m_clock).write(u"owner"_s, u"csv", "x");
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
        QVERIFY(!QFileInfo::exists(target));
        // The link has been replaced by an ordinary file, so the report lies in the folder itself.
        QVERIFY(!QFileInfo(outcome.filePath).isSymLink());
    }
};

QTEST_GUILESS_MAIN(TestReportFiles)
#include "tst_report_files.moc"
