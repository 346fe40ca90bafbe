/*
 * Checks that the text helpers of RecognitionText give the same results as plain versions of them
 * in Reference. The data function pairs a helper with its plain version, one pair to a row; the
 * test function runs both over the same inputs and compares the two lists of results. The inputs
 * are hand-picked edge cases followed by the sample and generated lines of the corpus.
 */
#include "core/recognition/recognition_text.h"
#include "recognition_corpus.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Plain forms of the helpers, written for clarity rather than speed: the helpers must give
// exactly these texts, null or empty alike, as every recognition rule builds on them.
namespace Reference {

// One character is replaced by one space, so length and positions hold. ASCII is skipped, which
// keeps tabs and newlines.
QString withPlainBlanks(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x80)
            continue;
        const QChar::Category category = c.category();
        // U+FEFF is a format character in Unicode, so the category test alone would miss it.
        // U+0085 is a control character and stays: of the six characters in the blanks sample of
        // inputs(), five become spaces.
        if (category == QChar::Separator_Space || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || c.unicode() == 0xFEFF) {
            c = u' ';
        }
    }
    return text;
}

QString asciiUpper(QStringView text)
{
    QString upper = text.toString();
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper;
}

QString upper(QStringView text)
{
    const bool ascii
        = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii ? asciiUpper(text) : text.toString().toUpper();
}

QString compact(QStringView text)
{
    // Upper case comes before the filter because it can turn other letters into ASCII ones:
    // U+0131, U+017F and U+FB00 become I, S and FF, so that sample gives "ISFF".
    const QString upperText = upper(text);
    // Sized by the upper-case text, which may be longer than the input; truncate then cuts off the
    // unwritten tail.
    QString result(upperText.size(), Qt::Uninitialized);
    QChar *end = result.data();
    for (const QChar c : upperText) {
        if (RecognitionText::isAsciiUpper(c) || RecognitionText::isAsciiDigit(c))
            *end++ = c;
    }
    result.truncate(end - result.constData());
    return result;
}

QString collapseWhitespace(QStringView text)
{
    QString collapsed;
    collapsed.reserve(text.size());
    bool inRun = false;
    for (const QChar c : withPlainBlanks(text.toString())) {
        if (!RecognitionText::isWhitespace(c))
            collapsed.append(c);
        else if (!inRun)
            collapsed.append(u' ');
        // Set after the decision, so the first blank of a run writes a space and the rest write
        // nothing. A run at either end also leaves one space.
        inRun = RecognitionText::isWhitespace(c);
    }
    return collapsed;
}

QString withoutBlanksAndDashes(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // isSpace draws the line elsewhere than withPlainBlanks: U+0085 is dropped here, while
        // U+FEFF stays.
        if (!c.isSpace() && c != u'-')
            result.append(c);
    }
    return result;
}

} // namespace Reference

using Helper = std::function<QString(const QString &)>;

// The value and whether it is null, so that a null text given for an empty one shows.
QString describedRewrite(const QString &input, const QString &output)
{
    // The three arguments are filled in together, so a "%2" inside an input is not taken for a
    // place to fill.
    return u"%1 -> %2%3"_s.arg(input, output, output.isNull() ? u" (null)"_s : QString());
}

QStringList inputs()
{
    QStringList texts{QString(),
                      u""_s,
                      u" "_s,
                      u"stra\u00DFe"_s,
                      u"\u0131\u017F\uFB00"_s,
                      u"\u00A0\u2007\u2028\u2029\uFEFF\u0085"_s,
                      u"ab\u00A0 \tcd"_s};
    return texts + RecognitionCorpus::sampleLines() + RecognitionCorpus::generatedLines(3000);
}

} // namespace

class TestRecognitionText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_inputs = inputs(); }

    void sameAsThePlainForm_data()
    {
        QTest::addColumn<Helper>("helper");
        QTest::addColumn<Helper>("reference");
        QTest::newRow("withPlainBlanks")
            << Helper(&RecognitionText::withPlainBlanks) << Helper(&Reference::withPlainBlanks);
        QTest::newRow("asciiUpper")
            << Helper(&RecognitionText::asciiUpper) << Helper(&Reference::asciiUpper);
        QTest::newRow("upper") << Helper([](const QString &text) {
            return RecognitionText::upper(QStringView(text));
        }) << Helper(&Reference::upper);
        QTest::newRow("compact") << Helper([](const QString &text) {
            return RecognitionText::compact(QStringView(text));
        }) << Helper(&Reference::compact);
        QTest::newRow("collapseWhitespace") << Helper(&RecognitionText::collapseWhitespace)
                                            << Helper(&Reference::collapseWhitespace);
        QTest::newRow("withoutBlanksAndDashes") << Helper(&RecognitionText::withoutBlanksAndDashes)
                                                << Helper(&Reference::withoutBlanksAndDashes);
    }
    void sameAsThePlainForm()
    {
        QFETCH(Helper, helper);
        QFETCH(Helper, reference);
        QStringList actual;
        QStringList expected;
        for (const QString &input : std::as_const(m_inputs)) {
            actual.append(describedRewrite(input, helper(input)));
            expected.append(describedRewrite(input, reference(input)));
        }
        QCOMPARE(actual, expected);
    }

private:
    QStringList m_inputs;
};

QTEST_GUILESS_MAIN(TestRecognitionText)
#include "tst_recognition_text.moc"
