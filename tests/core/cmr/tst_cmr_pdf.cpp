/*
 * Checks the printed note at two levels: the box values, labels and file names that CmrPdfContent
 * computes, and the finished PDF that CmrPdfService writes and may hand to a share sheet. The PDF
 * is read back with poppler's tools for pages, fonts and text, and rendered to count pixels of the
 * copies' colours. The tests share one temporary folder, which is not emptied between them, and
 * one recording share sheet, which init clears. Tests that write there therefore use note ids of
 * their own.
 */
#include "cmr_test_notes.h"
#include "core/cmr/cmr_pdf_content.h"
#include "core/cmr/cmr_pdf_service.h"
#include "pdf_tools.h"
#include "recording_share_sheet.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using CmrTestNotes::note;
using PdfTools::pixelsOf;
using PdfTools::poppler;

namespace {

// A note with two-line addresses, Cyrillic text, a vehicle and a marked block in the reservations,
// so that one document exercises line breaks, fonts and the merging of box 18.
CmrDocument filledNote()
{
    CmrDocument filled = note(u"1778572800000"_s);
    filled.sender = u"Sitra Logistics BV\nRotterdam"_s;
    filled.consignee = u"ТОВ «Дніпро-Логістик»\nКиїв"_s;
    filled.goodsDescription = u"Заморожена риба"_s;
    filled.packageCount = u"20"_s;
    filled.carrierReservations = u"--- Brenmoor 18 ---\nBesteld:\n--- /18 ---"_s;
    filled.rig.truck.plate = u"72-BJT-4"_s;
    filled.rig.truck.internal = u"512"_s;
    filled.rig.container.number = u"MSKU1234565"_s;
    filled.carrierName = u"Brenmoor Transport BV"_s;
    return filled;
}

} // namespace

// The printed note: what each box shows, the file and its name, and the PDF itself as poppler's
// tools read it.
class TestCmrPdf : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    // Records what was shared and can be told to refuse through accept.
    RecordingShareSheet m_share;

    [[nodiscard]] QString path(const QString &name) const { return m_folder.filePath(name); }
    // Pages count from 1, as the colour checks below rely on.
    [[nodiscard]] QImage renderedPage(const QString &pdf, int page) const
    {
        return PdfTools::renderedPage(pdf, page, m_folder.path());
    }

private Q_SLOTS:
    // Clears the record of shares only. Files from earlier tests remain in the folder.
    void init() { m_share.shared.clear(); }

    // Each row gives a document, a box number and the exact text expected in it, line breaks
    // included.
    void printedValues_data()
    {
        QTest::addColumn<CmrDocument>("document");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("value");

        // The capture date follows the place on a line of its own, in year-month-day order.
        CmrDocument delivery = note();
        delivery.placeOfDelivery = u"Koelhuis Noord"_s;
        QTest::newRow("4: place of delivery and capture date")
            << delivery << 4 << u"Koelhuis Noord\n2026-05-12"_s;
        QTest::newRow("21: sender and capture date")
            << filledNote() << 21 << u"Sitra Logistics BV\nRotterdam\n2026-05-12"_s;
        // An empty plate still leaves its place in the line, hence the two spaces in "Truck:  /
        // 512".
        CmrDocument board = note();
        board.rig.truck.internal = u"512"_s;
        board.carrierReservations = u"Aanvang belading: 12/05 10:00"_s;
        QTest::newRow("18: board number without plate, then the loading times")
            << board << 18 << u"Truck:  / 512\nAanvang belading: 12/05 10:00"_s;
        // The marked block has its own truck line, the same as the vehicle line printed on top.
        // The value must show it once, so the one inside the block is dropped while the markers
        // and times stay.
        CmrDocument visited = filledNote();
        visited.carrierReservations = u"--- Brenmoor 18 ---\nAanvang belading: 12/05 10:00 (ECT "
                                      "Delta)\nTruck: 72-BJT-4 / 512\n--- /18 ---"_s;
        QTest::newRow("18: vehicle lines, then the times without a second truck line")
            << visited << 18
            << u"Truck: 72-BJT-4 / 512\nContainer: MSKU1234565\n--- Brenmoor 18 ---\nAanvang "
               "belading: 12/05 10:00 (ECT Delta)\n--- /18 ---"_s;
        QTest::newRow("6: container") << filledNote() << 6 << u"Container no: MSKU1234565"_s;
        QTest::newRow("9: goods and packages")
            << filledNote() << 9 << u"Заморожена риба\nPackages: 20"_s;
        CmrDocument driver = note();
        driver.driverName = u"Олег"_s;
        driver.cardNumber = u"CC31612345678"_s;
        QTest::newRow("13: driver and card")
            << driver << 13 << u"Driver: Олег\nCargo Card: CC31612345678"_s;
        QTest::newRow("16: carrier") << filledNote() << 16 << u"Brenmoor Transport BV"_s;
        // A box holding only blanks is printed as it is, neither trimmed nor replaced.
        CmrDocument blanks = note();
        blanks.charges = u"   "_s;
        QTest::newRow("20: blanks") << blanks << 20 << u"   "_s;
    }
    void printedValues()
    {
        QFETCH(CmrDocument, document);
        QFETCH(int, box);
        QFETCH(QString, value);
        const QList<CmrPdfContent::Box> boxes = CmrPdfContent::boxes(document);
        // Checked first because the lines below index the list. Box n stands at index n - 1, so
        // box 18 is read from boxes[17].
        QCOMPARE(boxes.size(), 24);
        QCOMPARE(boxes[box - 1].number, box);
        QCOMPARE(boxes[box - 1].value, value);
    }

    // The number of a box stands in its own cell: no label repeats it.
    void labelsLeaveTheNumberToItsCell()
    {
        for (const CmrPdfContent::Box &box : CmrPdfContent::boxes(filledNote())) {
            // The blank after the number matters: only a label that begins with its own box number
            // as a separate word fails, for example "6 Container" in box 6.
            QVERIFY2(!box.label.startsWith(QString::number(box.number) + u' '),
                     qPrintable(box.label));
        }
        const QList<CmrPdfContent::Box> boxes = CmrPdfContent::boxes(filledNote());
        // Indexes 5, 15 and 0 are boxes 6, 16 and 1.
        QCOMPARE(boxes[5].label, u"Container no / La/los ref / Inhoud / Zegel"_s);
        QCOMPARE(boxes[15].label, u"Vervoerder / Transporteur (uit DB — R12)"_s);
        QCOMPARE(boxes[0].label, u"Sender / Expéditeur / Afzender"_s);
    }

    // The file name is "cmr_", the filtered id and ".pdf". Latin letters, digits, hyphens and
    // underscores survive in these rows.
    void fileNames_data()
    {
        QTest::addColumn<QString>("cmrId");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("time id") << u"1778572800000"_s << u"cmr_1778572800000.pdf"_s;
        QTest::newRow("handoff") << u"handoff_1778572800000"_s
                                 << u"cmr_handoff_1778572800000.pdf"_s;
        // Dots and slashes are removed rather than replaced, so the parts of the path run together
        // and nothing is left that could lead to another folder.
        QTest::newRow("path in a backend row")
            << u"../../home/driver/.bashrc"_s << u"cmr_homedriverbashrc.pdf"_s;
        // Slash, backslash, colon, space and the Cyrillic letter all go, which turns the id into
        // "abcd-1".
        QTest::newRow("separators and letters of other scripts")
            << u"a/b\\c:d Ж-1"_s << u"cmr_abcd-1.pdf"_s;
    }
    void fileNames()
    {
        QFETCH(QString, cmrId);
        QFETCH(QString, fileName);
        QCOMPARE(CmrPdfContent::fileName(cmrId), fileName);
    }

    // Four copies and one photo page make five pages. The test follows a single file through page
    // count, fonts, text and colours.
    void fourCopiesWithPhotos()
    {
        QImage photo(400, 300, QImage::Format_RGB32);
        // One flat colour lets the photo be recognised on its page by counting pixels.
        photo.fill(Qt::darkYellow);
        QVERIFY(photo.save(path(u"eir.png"_s)));
        CmrPdfService service(m_folder.path(), m_share);

        const CmrDocument filled = filledNote();
        // The second photo does not exist and is skipped without failing the note. The last
        // argument asks for the red copy too.
        const CmrPdfService::Result result
            = service.generateAndShare(filled, {path(u"eir.png"_s), path(u"missing.jpg"_s)}, true);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.filePath, path(u"cmr_1778572800000.pdf"_s));
        // Comparing the whole list also proves that the file was shared once only.
        QCOMPARE(m_share.shared,
                 (QList<std::pair<QString, QString>>{{result.filePath, u"CMR 1778572800000"_s}}));

        const QString info = poppler(u"pdfinfo"_s, {result.filePath});
        QVERIFY2(info.contains(QRegularExpression(u"Pages:\\s+5\\n"_s)), qPrintable(info));
        // A4 is about 595.28 by 841.89 points, so the pattern allows decimals and a height printed
        // as 841 or 842.
        QVERIFY2(info.contains(QRegularExpression(
                     u"Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"_s)),
                 qPrintable(info));

        // The dot in the pattern does not cross a line end, so "yes" must stand in the row of the
        // font itself. The whitespace after the name keeps the bold font from passing for the
        // regular one.
        const QString fonts = poppler(u"pdffonts"_s, {result.filePath});
        QVERIFY2(fonts.contains(QRegularExpression(u"DejaVuSans\\s.*\\byes\\b"_s)),
                 qPrintable(fonts));
        QVERIFY2(fonts.contains(QRegularExpression(u"DejaVuSans-Bold\\s.*\\byes\\b"_s)),
                 qPrintable(fonts));

        // The layout option keeps text that stands side by side on one line, and the final "-"
        // sends the text to standard output.
        const QString text = poppler(u"pdftotext"_s, {u"-layout"_s, result.filePath, u"-"_s});
        for (const QString &expected :
             {u"Sender / Expéditeur / Afzender"_s, u"Goods received — consignee signature"_s,
              u"18 Voorbehoud — Besteld · Belading · Losplaats · Lossing"_s,
              u"16 Vervoerder / Transporteur"_s, u"ТОВ «Дніпро-Логістик»"_s, u"Заморожена риба"_s,
              u"Червона копія — відправник"_s, u"4-та копія — адміністрація / архів"_s,
              u"Truck: 72-BJT-4 / 512"_s,
              u"CMR ID: 1778572800000 · Driver: 31612345678 · brenmoor"_s, u"Додаток: eir.png"_s}) {
            // Both sides are simplified, so the gaps and line breaks that come from the page
            // layout do not count.
            QVERIFY2(text.simplified().contains(expected.simplified()), qPrintable(expected));
        }
        // Four hits on five pages: the line stands once per copy and not on the photo page.
        QCOMPARE(text.count(u"CMR ID: 1778572800000"_s), 4);
        // The number's cell comes right before the label in the text, so a label that repeated the
        // number would read "6 6 Container".
        for (const QString &twice : {u"6 6 Container"_s, u"16 16 Vervoerder"_s,
                                     u"18 18 Voorbehoud"_s, u"19 19 Bijzondere"_s}) {
            QVERIFY2(!text.simplified().contains(twice), qPrintable(twice));
        }

        const QImage red = renderedPage(result.filePath, 1);
        const QImage blue = renderedPage(result.filePath, 2);
        QVERIFY(!red.isNull());
        QVERIFY(pixelsOf(red, QColor(0xC6, 0x28, 0x28)) > 500);
        // The second copy must have no pixel of the first one's red, which shows that the colour
        // changes with the copy.
        QCOMPARE(pixelsOf(blue, QColor(0xC6, 0x28, 0x28)), 0);
        QVERIFY(pixelsOf(blue, QColor(0x15, 0x65, 0xC0)) > 500);
        // The photo page comes after the four copies.
        QVERIFY(pixelsOf(renderedPage(result.filePath, 5), QColor(Qt::darkYellow)) > 1000);
    }

    // With false as the last argument the red copy is left out and the blue one becomes page 1.
    // Calling generate alone writes the file without touching the share sheet.
    void threeCopiesWithoutRed()
    {
        CmrPdfService service(m_folder.path(), m_share);
        const CmrPdfService::Result result = service.generate(note(u"handoff_42"_s), {}, false);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(QFileInfo(result.filePath).fileName(), u"cmr_handoff_42.pdf"_s);
        QVERIFY(poppler(u"pdfinfo"_s, {result.filePath})
                    .contains(QRegularExpression(u"Pages:\\s+3\\n"_s)));
        const QString text = poppler(u"pdftotext"_s, {result.filePath, u"-"_s});
        QVERIFY(!text.contains(u"SENDER (consignor)"_s));
        QVERIFY(text.indexOf(u"2nd original"_s) < text.indexOf(u"3rd original"_s));
        QVERIFY(pixelsOf(renderedPage(result.filePath, 1), QColor(0x15, 0x65, 0xC0)) > 500);
        QVERIFY(m_share.shared.isEmpty());
    }

    // Two ways a note's id could make the service write elsewhere: a link already standing under
    // the file name, and an id that is itself a path.
    void idFromARowStaysInTheFolder()
    {
        QTemporaryDir outside;
        const QString victim = outside.filePath(u"victim.txt"_s);
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
        // Closed so that "keep" is on disk before the service runs. The same QFile is opened again
        // below to read it back.
        file.close();
        // A link planted under the note's file name points outside the folder.
        QVERIFY(QFile::link(victim, path(u"cmr_planted.pdf"_s)));

        CmrPdfService service(m_folder.path(), m_share);
        const CmrPdfService::Result planted = service.generate(note(u"planted"_s), {}, false);
        QVERIFY2(planted.ok(), qPrintable(planted.error));
        // The link itself has to be replaced by a regular file. Writing through it would overwrite
        // the victim's text.
        QVERIFY(!QFileInfo(planted.filePath).isSymLink());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep"));

        // The id spells a relative path that climbs out of the folder and into the other temporary
        // one. The PDF must still land directly in the service's own folder.
        const CmrPdfService::Result climbing = service.generate(
            note(u"../" + QFileInfo(outside.path()).fileName() + u"/x"_s), {}, false);
        QVERIFY2(climbing.ok(), qPrintable(climbing.error));
        QCOMPARE(QFileInfo(climbing.filePath).absolutePath(), QDir(m_folder.path()).absolutePath());
        // Only the victim file may be there, so a PDF that strayed into this folder would show up.
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList{u"victim.txt"_s});
    }

    // The folder the PDFs are kept in is made with the first one.
    void aMissingFolderIsMade()
    {
        // Two levels are missing here, so the service has to make the whole path and not just the
        // last folder.
        CmrPdfService service(path(u"Trabbet/CMR"_s), m_share);
        const CmrPdfService::Result made = service.generate(note(), {}, false);
        QVERIFY2(made.ok(), qPrintable(made.error));
        QCOMPARE(made.filePath, path(u"Trabbet/CMR/"_s + CmrPdfContent::fileName(note().cmrId)));
        QVERIFY(QFile::exists(made.filePath));
    }

    // Three failures at different stages: before writing, while reading a photo, and after
    // writing. The result's file path tells them apart, being empty when nothing was written and
    // set when only the sharing failed.
    void failuresAreReturned()
    {
        // A folder that cannot be made: a file stands where it would go.
        QFile standing(path(u"standing"_s));
        QVERIFY(standing.open(QIODevice::WriteOnly));
        standing.close();
        CmrPdfService unwritable(path(u"standing/inner"_s), m_share);
        // Sharing is asked for, but without a file it must not be reached.
        const CmrPdfService::Result notWritten = unwritable.generateAndShare(note(), {}, true);
        QVERIFY(!notWritten.ok());
        QCOMPARE(notWritten.filePath, QString());
        QVERIFY(m_share.shared.isEmpty());

        // A picture that exists but is no picture: no PDF at all.
        QFile broken(path(u"broken.jpg"_s));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        CmrPdfService service(m_folder.path(), m_share);
        // Unlike a photo that is missing, one that exists and cannot be read fails the whole note,
        // and the error names the file.
        const CmrPdfService::Result noPicture
            = service.generateAndShare(note(u"broken"_s), {broken.fileName()}, false);
        QVERIFY(!noPicture.ok());
        QVERIFY(noPicture.error.contains(u"broken.jpg"_s));
        // No partial file may stay behind. This holds as a check because no other test uses the id
        // "broken".
        QVERIFY(!QFile::exists(path(u"cmr_broken.pdf"_s)));

        // A share sheet that refuses: the file exists, the failure is reported.
        m_share.accept = false;
        const CmrPdfService::Result notShared
            = service.generateAndShare(note(u"kept"_s), {}, false);
        // Set back before the checks, because a failing check returns at once and would leave the
        // shared recorder refusing in later tests.
        m_share.accept = true;
        QVERIFY(!notShared.ok());
        QCOMPARE(notShared.filePath, path(u"cmr_kept.pdf"_s));
        QVERIFY(QFile::exists(notShared.filePath));
    }
};

// Fonts and pixmaps in Qt need a GUI application, which this main function creates when the GUI
// module is linked.
QTEST_MAIN(TestCmrPdf)
#include "tst_cmr_pdf.moc"
