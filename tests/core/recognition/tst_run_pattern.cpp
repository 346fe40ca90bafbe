#include "core/recognition/run_pattern.h"
#include "recognition_corpus.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A line and what was found in it, in one text, so that a difference names its line.
QString describedRun(const QString &line, const QStringList &found)
{
    return u"%1 -> [%2]"_s.arg(line, found.join(u", "_s));
}

QStringList engineMatches(const QRegularExpression &expression, const QString &line)
{
    QStringList found;
    QRegularExpressionMatchIterator it = expression.globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        found.append(u"%1:%2"_s.arg(match.capturedStart()).arg(match.captured()));
    }
    return found;
}

QStringList runPatternMatches(const RunPattern &pattern, const QString &line)
{
    QStringList found;
    pattern.forEachMatch(line, [&](QStringView match) {
        found.append(u"%1:%2"_s.arg(match.data() - line.constData()).arg(match));
    });
    return found;
}

QStringList corpus()
{
    return RecognitionCorpus::sampleLines() + RecognitionCorpus::generatedLines(3000);
}

} // namespace

// The patterns of the cargo rules and the forms they take, each compared with
// QRegularExpression over the sample lines and thousands of generated ones.
class TestRunPattern : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_lines = corpus(); }

    void sameAsTheEngine_data()
    {
        QTest::addColumn<QString>("expression");
        QStringList expressions;
        for (const CargoFieldKind kind : {CargoFieldKind::truck, CargoFieldKind::chassis,
                                          CargoFieldKind::container, CargoFieldKind::seal}) {
            expressions += RecognitionCorpus::candidatePatterns(kind);
        }
        expressions += {
            // The seal search and the digit runs of a value.
            u"[A-Z0-9]{5,12}"_s,
            u"\\d{5,12}"_s,
            u"\\d+"_s,
            // Separators, which match whatever is not a letter or digit.
            u"[^A-Z0-9]+"_s,
            u"[\\s|/\\-_]+"_s,
            // Forms no rule uses yet: counted repeats of a negated class (a surrogate pair is
            // one character), open repeats before a fixed part, bare \s.
            u"[^A-Z]{2,3}"_s,
            u"[^0-9]*[0-9]"_s,
            u"\\s{2,}"_s,
            u"[A-Z]+\\d"_s,
        };
        expressions.removeDuplicates();
        for (const QString &expression : std::as_const(expressions))
            QTest::newRow(qPrintable(expression)) << expression;
    }
    void sameAsTheEngine()
    {
        QFETCH(QString, expression);
        const QRegularExpression reference(expression);
        QVERIFY(reference.isValid());
        const RunPattern pattern(expression);
        QStringList expected;
        QStringList actual;
        QStringList expectedSplits;
        QStringList actualSplits;
        for (const QString &line : std::as_const(m_lines)) {
            expected.append(describedRun(line, engineMatches(reference, line)));
            actual.append(describedRun(line, runPatternMatches(pattern, line)));
            expectedSplits.append(describedRun(
                line, line.split(reference) << QString(line).replace(reference, u"#"_s)));
            QStringList pieces;
            for (const QStringView piece : pattern.split(line))
                pieces.append(piece.toString());
            actualSplits.append(describedRun(line, pieces << pattern.replaced(line, u"#")));
        }
        QCOMPARE(actual, expected);
        QCOMPARE(actualSplits, expectedSplits);
    }

    // A guard against a corpus that no longer tries what matters: container numbers, long
    // runs for identification numbers, and lines the engine refuses.
    void corpusCoversTheHardCases()
    {
        const auto count = [this](const QString &expression) {
            const QRegularExpression re(expression);
            return std::count_if(m_lines.begin(), m_lines.end(),
                                 [&re](const QString &line) { return re.match(line).hasMatch(); });
        };
        QVERIFY(count(u"[A-Z]{4}[\\s\\-]?[0-9]{6,7}"_s) >= 50);
        QVERIFY(count(u"[A-HJ-NPR-Z0-9]{11,17}"_s) >= 50);
        QVERIFY(std::count_if(m_lines.begin(), m_lines.end(),
                              [](const QString &line) { return !line.isValidUtf16(); })
                >= 20);
    }

private:
    QStringList m_lines;
};

QTEST_GUILESS_MAIN(TestRunPattern)
#include "tst_run_pattern.moc"
