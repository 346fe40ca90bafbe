#include "core/recognition/cargo_candidate_reader.h"
#include "core/recognition/cargo_field_rules.h"
#include "core/recognition/cargo_noise_rules.h"
#include "core/recognition/recognition_text.h"
#include "recognition_corpus.h"

#include <QRegularExpression>
#include <QTest>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<CargoFieldKind, 4> allKinds{CargoFieldKind::truck, CargoFieldKind::chassis,
                                                 CargoFieldKind::container, CargoFieldKind::seal};

// The candidate search as the regex engine runs it: each kind's patterns in order, every match
// from left to right, blanks and the separators - . _ / \ taken out, empty ones dropped.
class ReferenceSearch
{
public:
    ReferenceSearch()
    {
        for (const CargoFieldKind kind : allKinds) {
            for (const QString &pattern : RecognitionCorpus::candidatePatterns(kind))
                m_patterns.at(std::size_t(kind)).append(QRegularExpression(pattern));
        }
    }

    [[nodiscard]] QStringList matchAll(const QString &text, CargoFieldKind kind) const
    {
        static const QRegularExpression spacers(u"[\\s\\-\\._/\\\\]"_s);
        QStringList found;
        for (const QRegularExpression &pattern : m_patterns.at(std::size_t(kind))) {
            QRegularExpressionMatchIterator it = pattern.globalMatch(text);
            while (it.hasNext()) {
                const QString cleaned = it.next().captured().remove(spacers).trimmed();
                if (!cleaned.isEmpty())
                    found.append(cleaned);
            }
        }
        return found;
    }

private:
    std::array<QList<QRegularExpression>, 4> m_patterns;
};

// Normalised lines, and runs of them joined by blanks as the whole-text search sees them, so
// that matches across the joins are compared too.
QStringList normalizedTexts()
{
    const QStringList lines
        = RecognitionCorpus::sampleLines() + RecognitionCorpus::generatedLines(3000);
    QStringList texts;
    for (const QString &line : lines)
        texts.append(CargoFieldRules::normalize(line));
    for (qsizetype start = 0; start + 12 <= lines.size(); start += 12)
        texts.append(CargoFieldRules::normalize(lines.mid(start, 12).join(u' ')));
    return texts;
}

QString described(const QString &text, const QStringList &matches)
{
    return u"%1 -> [%2]"_s.arg(text, matches.join(u", "_s));
}

} // namespace

class TestCargoCandidates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_texts = normalizedTexts(); }

    // One reader for all kinds, as a scan uses it: what one kind's search remembers of a text
    // must not change what another kind finds there.
    void sameMatchesAsTheEngine()
    {
        const ReferenceSearch reference;
        QStringList actual;
        QStringList expected;
        for (const QString &text : std::as_const(m_texts)) {
            CargoCandidateReader reader;
            for (const CargoFieldKind kind : {CargoFieldKind::chassis, CargoFieldKind::truck,
                                              CargoFieldKind::container, CargoFieldKind::seal}) {
                actual.append(described(text, reader.matchAll(text, kind)));
                expected.append(described(text, reference.matchAll(text, kind)));
            }
        }
        QCOMPARE(actual, expected);
    }

    void corpusFindsCandidatesOfEveryKind_data()
    {
        QTest::addColumn<CargoFieldKind>("kind");
        QTest::newRow("truck") << CargoFieldKind::truck;
        QTest::newRow("chassis") << CargoFieldKind::chassis;
        QTest::newRow("container") << CargoFieldKind::container;
        QTest::newRow("seal") << CargoFieldKind::seal;
    }
    // A guard against a corpus in which the comparison above would prove little.
    void corpusFindsCandidatesOfEveryKind()
    {
        QFETCH(CargoFieldKind, kind);
        CargoCandidateReader reader;
        const auto withMatches
            = std::count_if(m_texts.cbegin(), m_texts.cend(), [&](const QString &text) {
                  return !reader.matchAll(text, kind).isEmpty();
              });
        QVERIFY2(withMatches >= 200, qPrintable(QString::number(withMatches)));
    }

    // The field search asks a line of three characters or more only whether it is frame
    // noise, as frame noise takes in leasing and brand noise there.
    void leasingNoiseIsFrameNoiseInLinesOfThreeCharacters()
    {
        QStringList lines
            = RecognitionCorpus::sampleLines() + RecognitionCorpus::generatedLines(3000);
        lines += {u"SCHMITZ CARGOBULL"_s, u"KRONE"_s, u"PNO"_s, u"NO DIGITS IN THIS LONG LINE"_s};
        int leasingLines = 0;
        for (const QString &raw : std::as_const(lines)) {
            const QString line = RecognitionText::withPlainBlanks(raw);
            const auto characters = std::count_if(line.begin(), line.end(), [](QChar c) {
                return !RecognitionText::isWhitespace(c);
            });
            if (characters < 3 || !CargoNoiseRules::isLeasingOrBrandNoise(line))
                continue;
            ++leasingLines;
            QVERIFY2(CargoNoiseRules::isFrameNoise(line), qPrintable(line));
        }
        QVERIFY(leasingLines >= 4);
    }

private:
    QStringList m_texts;
};

QTEST_GUILESS_MAIN(TestCargoCandidates)
#include "tst_cargo_candidates.moc"
