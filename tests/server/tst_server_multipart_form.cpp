// multipart/form-data bodies as uploads send them, and the boundaries and bodies that leave a
// form's parts in doubt, which are refused rather than guessed at.

#include "multipart_form.h"

#include <QtTest>

namespace {

// Feeds hand-written bodies to the form parser and checks what it makes of them. One test takes a
// realistic upload apart field by field; the others are tables of content types, boundaries and
// bodies with the expected result. A refused form gives no value, which the tables write as -1, so
// that it stays distinct from an accepted form with 0 parts. No state is shared beyond constant
// input, so the tests can run in any order.
const QByteArray fileUpload
    = "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"cacheControl\"\r\n"
      "\r\n"
      "3600\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"\"; filename=\"cmr 1.jpg\"\r\n"
      "Content-Type: image/jpeg\r\n"
      "\r\n"
      "\xff\xd8--XyZ not at a line start\r\n"
      "\r\n--XyZ--\r\n";

// A body of count parts under the boundary "b".
QByteArray partsOf(int count)
{
    // For a count of 1 this gives one part named "f0" holding "v", then the closing delimiter; for
    // 0 just the closing delimiter. The line end after each "v" belongs to the delimiter that
    // follows and not to the data.
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "--b\r\nContent-Disposition: form-data; name=\"f" + QByteArray::number(i)
            + "\"\r\n\r\nv\r\n";
    return body + "--b--\r\n";
}

} // namespace

class TestServerMultipartForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void goodForm()
    {
        // The boundary is quoted here while the body uses it bare, so the parser has to take the
        // quotes off.
        const auto form = MultipartForm::parse("multipart/form-data; boundary=\"XyZ\"", fileUpload);
        QVERIFY(form);
        QCOMPARE(form->parts.size(), 2);
        const MultipartForm::Part &field = form->parts.at(0);
        QCOMPARE(field.name, QByteArray("cacheControl"));
        // Without a filename parameter the optional stays empty, which is different from a file
        // name that is empty.
        QVERIFY(!field.fileName);
        // The part names no type of its own, so it gets this default.
        QCOMPARE(field.contentType, QByteArray("application/octet-stream"));
        QCOMPARE(field.data, QByteArray("3600"));
        const MultipartForm::Part *file = form->file();
        // Compared by address: file() points into the form's own list and returns no copy, so the
        // pointer is good no longer than the form is.
        QCOMPARE(file, &form->parts.at(1));
        QCOMPARE(file->fileName, std::optional<QByteArray>("cmr 1.jpg"));
        QCOMPARE(file->contentType, QByteArray("image/jpeg"));
        // The delimiter counts only at the start of a line; the data's own line end stays.
        QCOMPARE(file->data, QByteArray("\xff\xd8--XyZ not at a line start\r\n"));
    }

    void whichPartIsTheFile_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("filePart");

        const QByteArray named = "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n";
        const QByteArray unnamed = "--b\r\nContent-Disposition: form-data; name=\"\"\r\n\r\n2\r\n";
        const QByteArray withFileName
            = "--b\r\nContent-Disposition: form-data; name=\"a\"; filename=\"x\"\r\n\r\n3\r\n";
        // A file name wins over position: the unnamed field at index 1 comes earlier, yet the part
        // at index 2 is the file.
        QTest::newRow("a file name first") << named + unnamed + withFileName + "--b--" << 2;
        // With no file name anywhere, the part whose name is empty is taken, even behind a named
        // one.
        QTest::newRow("else the unnamed field") << named + unnamed + "--b--" << 1;
        QTest::newRow("none") << named + "--b--" << -1;
    }
    void whichPartIsTheFile()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, filePart);

        const auto form = MultipartForm::parse("multipart/form-data; boundary=b", body);
        QVERIFY(form);
        const MultipartForm::Part *file = form->file();
        // The distance from the start of the list turns the pointer into an index, and -1 stands
        // for no file.
        QCOMPARE(file ? int(file - form->parts.constData()) : -1, filePart);
    }

    void contentTypes_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("multipart");

        QTest::newRow("plain") << QByteArray("multipart/form-data; boundary=b") << true;
        // Covers two things at once: letter case does not matter, and neither does a space in
        // front.
        QTest::newRow("upper case") << QByteArray(" Multipart/Form-Data; boundary=b") << true;
        QTest::newRow("mixed") << QByteArray("multipart/mixed; boundary=b") << false;
        QTest::newRow("json") << QByteArray("application/json") << false;
    }
    void contentTypes()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(bool, multipart);

        QCOMPARE(MultipartForm::isMultipart(contentType), multipart);
        // The body fits the boundary b in every row, so the content type alone decides, and both
        // functions must agree on it.
        QCOMPARE(MultipartForm::parse(contentType, partsOf(1)).has_value(), multipart);
    }

    void boundaries_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("partCount");

        const QByteArray type = "multipart/form-data";
        // The two lengths on either side of the limit: 200 bytes are accepted and 201 are not,
        // with bodies that are otherwise built alike.
        const QByteArray longest(200, 'L');
        const QByteArray oneTooLong(201, 'L');
        QTest::newRow("missing") << type << partsOf(1) << -1;
        QTest::newRow("empty") << type + "; boundary=" << partsOf(1) << -1;
        QTest::newRow("empty and quoted") << type + "; boundary=\"\"" << partsOf(1) << -1;
        // Two boundaries leave the parts in doubt, whichever of them the body follows.
        QTest::newRow("named twice, first followed")
            << type + "; boundary=b; boundary=c" << partsOf(1) << -1;
        QTest::newRow("named twice, second followed")
            << type + "; boundary=c; boundary=b" << partsOf(1) << -1;
        // Refused even though both values are the same and the body follows them: the repetition
        // itself is enough.
        QTest::newRow("named twice alike") << type + "; boundary=b; boundary=b" << partsOf(1) << -1;
        // This body stops right after the closing "--", so the line end that usually follows is
        // not required.
        QTest::newRow("longest") << type + "; boundary=" + longest
                                 << "--" + longest
                + "\r\nContent-Disposition: form-data; name=\"\"\r\n\r\nv\r\n--" + longest + "--"
                                 << 1;
        QTest::newRow("one byte too long") << type + "; boundary=" + oneTooLong
                                           << "--" + oneTooLong
                + "\r\nContent-Disposition: form-data; name=\"\"\r\n\r\nv\r\n--" + oneTooLong + "--"
                                           << -1;
        // The boundary is well formed, but the body is divided by b, so no delimiter is found.
        QTest::newRow("not in the body") << type + "; boundary=c" << partsOf(1) << -1;
        // A boundary with a space has to be quoted in the header, and the space counts as part of
        // the delimiter in the body.
        QTest::newRow("quoted with a space")
            << type + "; boundary=\"a b\""
            << QByteArray("--a b\r\nContent-Disposition: form-data; name=\"\"\r\n\r\nv\r\n--a b--")
            << 1;
    }
    void boundaries()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, partCount);

        const auto form = MultipartForm::parse(contentType, body);
        QCOMPARE(form ? int(form->parts.size()) : -1, partCount);
    }

    void bodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("partCount");

        // Text before the first delimiter is skipped and does not become a part.
        QTest::newRow("preamble") << "ignored\r\n" + partsOf(2) << 2;
        // An empty form is still a valid one: 0 parts, not a refusal.
        QTest::newRow("no parts") << QByteArray("--b--\r\n") << 0;
        // This row and the next mark the limit: 32 parts pass, and a 33rd makes the whole form
        // fail instead of being dropped.
        QTest::newRow("as many parts as allowed") << partsOf(32) << 32;
        QTest::newRow("one part too many") << partsOf(33) << -1;
        // The last 7 bytes are "--b--" and its line end. Without them the body stops after the
        // data of its part, and nothing shows that it is complete.
        QTest::newRow("no closing delimiter") << partsOf(1).chopped(7) << -1;
        // Between the two delimiters there is neither a head nor data, and such a part is not
        // skipped: the form is refused, although a good part follows.
        QTest::newRow("delimiter repeated, empty part") << QByteArray(
            "--b\r\n--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nv\r\n--b--")
                                                        << -1;
        QTest::newRow("part without a head") << QByteArray("--b\r\nno head here\r\n--b--") << -1;
        // The line starts with the delimiter but goes on with "X", so it must not pass for one.
        QTest::newRow("delimiter run into the next text")
            << QByteArray("--bX\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nv\r\n--b--")
            << -1;
        // The data ends inside a header line, before the blank line that would end the head.
        QTest::newRow("cut in a part") << QByteArray("--b\r\nContent-Disposition: form-da") << -1;
    }
    void bodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, partCount);

        const auto form = MultipartForm::parse("multipart/form-data; boundary=b", body);
        // The size is read just when there is a form, so a refusal shows up as -1 in the
        // comparison.
        QCOMPARE(form ? int(form->parts.size()) : -1, partCount);
    }
};

QTEST_GUILESS_MAIN(TestServerMultipartForm)
#include "tst_server_multipart_form.moc"
