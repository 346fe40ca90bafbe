/*
 * Supplies the text lines and the regular expressions that recognition is tested with. Sample
 * lines come from a built-in list and from text files in the source tree, found through
 * TRABBET_SOURCE_DIR; generated lines are put together at random from letters, digits, separators
 * and odd characters. The generator starts from a fixed seed on each call, so a failing line turns
 * up again in the next run. Unreadable or absent sample files end the program, so a test cannot
 * pass on too little input.
 */
#include "recognition_corpus.h"

#include <QDir>
#include <QFile>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// Lines the recogniser returns for photos of a rig: door markings, plates, makers' names.
const QStringList rigLines{
    u"MSKU 123456 5"_s,
    u"45G1"_s,
    u"MAX GROSS 30.480 KG"_s,
    u"TARE 2.200 KG"_s,
    u"CU.CAP. 67,7 M3"_s,
    u"SEAL 77889900"_s,
    u"SCHMITZ CARGOBULL"_s,
    u"NL"_s,
    u"12-ABC-3"_s,
    u"K 12-345"_s,
    u"OB-45-XZ"_s,
    u"ACEP NL-3-2019"_s,
    u"www.maersk.com"_s,
    u"AB 1234 CD"_s,
    u"NLD AB-123-C"_s,
    u"CH 123456789"_s,
    u"WDB9340321L123456"_s,
    u"ABC U 123 456 0"_s,
    u"TGHU-1234567"_s,
    u"NR 12345678 / AB123456"_s,
    u"INTERNAL 1234"_s,
    u"A12345"_s,
    u"Stack 101 row B"_s,
    u"Made in China 102"_s,
};

const QStringList letterRuns{u"A"_s,    u"AB"_s, u"ABC"_s,  u"ABCU"_s, u"CH"_s,  u"NLD"_s,
                             u"MSKU"_s, u"K"_s,  u"TGHJ"_s, u"OIQ"_s,  u"WDBZ"_s};
// Some of these are line breaks, so a generated line may span several lines of text. The last
// entry is empty and joins its neighbours directly.
const QStringList separators{u" "_s,    u"  "_s,     u"-"_s,      u"\n"_s,     u"\t"_s, u"\v"_s,
                             u"\r\n"_s, u" - "_s,    u"/"_s,      u"|"_s,      u"_"_s,  u"."_s,
                             u"\\"_s,   u"\u00A0"_s, u"\u0085"_s, u"\u2028"_s, u""_s};
// Single characters of the other kinds: lower case, Cyrillic, a surrogate pair, signs.
const QStringList strays{u"a"_s, u"x"_s, u"\u0431"_s, u"\u0411"_s, u"\U0001F600"_s, u"\u00E9"_s,
                         u"#"_s, u":"_s, u"\u2116"_s, u"0"_s,      u"1"_s,          u"O"_s};

// One random sequence feeds all choices. Adding, removing or reordering a pick() call therefore
// changes the lines that follow, even with the same seed.
class LineGenerator
{
public:
    QString line()
    {
        QString text;
        // Gives 0 to 5 words, so empty lines occur too.
        const int words = pick(6);
        for (int word = 0; word < words; ++word) {
            if (word > 0)
                text += pickFrom(separators);
            text += pick(3) == 0 ? strayWord() : runsWord();
        }
        // A lone surrogate now and then: the engine then finds nothing in the whole line.
        if (pick(40) == 0)
            text.insert(pick(int(text.size()) + 1), QChar(pick(2) == 0 ? 0xD83D : 0xDE00));
        return text;
    }

private:
    // Returns 0 to bound - 1; bound must be above zero. The C++ standard fixes the output of
    // mt19937 but not that of its distributions, so a plain remainder gives the same numbers with
    // any standard library.
    int pick(int bound) { return int(m_random() % std::uint32_t(bound)); }
    const QString &pickFrom(const QStringList &list) { return list.at(pick(int(list.size()))); }

    QString digitRun(int length)
    {
        QString run;
        for (int i = 0; i < length; ++i)
            run += QChar(u'0' + pick(10));
        return run;
    }
    QString letterRun(int length)
    {
        QString run;
        for (int i = 0; i < length; ++i)
            run += QChar(u'A' + pick(26));
        return run;
    }

    // Alternating runs of letters and digits, sometimes with a separator between them, as in
    // plates, container numbers and seals.
    QString runsWord()
    {
        QString word;
        const int runs = 1 + pick(4);
        bool letters = pick(2) == 0;
        for (int run = 0; run < runs; ++run) {
            if (run > 0 && pick(3) == 0)
                word += pickFrom(separators);
            // A third of the letter runs come from the fixed list, the others are 1 to 4 random
            // letters. Digit runs have 1 to 7 digits, but one time in four the range is 1 to 12,
            // to reach long numbers as well.
            if (letters)
                word += pick(3) == 0 ? pickFrom(letterRuns) : letterRun(1 + pick(4));
            else
                word += digitRun(1 + pick(pick(4) == 0 ? 12 : 7));
            letters = !letters;
        }
        return word;
    }
    QString strayWord()
    {
        QString word;
        // Counts pieces, not characters: the surrogate pair is one piece but takes two QChars.
        const int length = 1 + pick(5);
        for (int i = 0; i < length; ++i)
            word += pick(2) == 0 ? pickFrom(strays) : letterRun(1);
        return word;
    }

    std::mt19937 m_random{20250311};
};

} // namespace

QStringList RecognitionCorpus::sampleLines()
{
    QStringList lines = rigLines;
    const QDir data(qEnvironmentVariable("TRABBET_SOURCE_DIR") + u"/tests/core/recognition/data"_s);
    // Sorting by name keeps the order of the lines independent of the file system.
    for (const QString &name : data.entryList({u"*.txt"_s}, QDir::Files, QDir::Name)) {
        QFile file(data.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read sample %s", qPrintable(name));
        // Empty parts are kept, so a file that ends in a line break adds an empty line.
        lines += QString::fromUtf8(file.readAll()).split(u'\n');
    }
    // Splitting even an empty file yields one line, so an unchanged size means that no file
    // matched.
    if (lines.size() == rigLines.size())
        qFatal("no sample files in %s", qPrintable(data.path()));
    // The count is taken before the loop because the loop appends to the same list and would
    // otherwise never reach its end. Lines that are already upper case appear twice.
    for (qsizetype i = 0, count = lines.size(); i < count; ++i)
        lines.append(lines.at(i).toUpper());
    return lines;
}

QStringList RecognitionCorpus::generatedLines(int count)
{
    LineGenerator generator;
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(generator.line());
    return lines;
}

// The patterns carry no anchors, so they can match inside a longer line. Where [\\s\\-]? stands,
// at most one space or hyphen is allowed: AB 1234 CD fits the first truck pattern, but with two
// spaces in a gap it does not.
QStringList RecognitionCorpus::candidatePatterns(CargoFieldKind kind)
{
    switch (kind) {
    // The last pattern asks for neither a digit nor a mix, so a plain word such as INTERNAL fits
    // it too.
    case CargoFieldKind::truck:
        return {
            u"[A-Z]{2}[\\s\\-]?[0-9]{4}[\\s\\-]?[A-Z]{2}"_s,
            u"[A-Z]{1,3}[\\s\\-]?\\d{1,3}[\\s\\-]?[A-Z]{1,3}"_s,
            u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d{1,2}"_s,
            u"[A-Z]{1,3}[\\s\\-]?[A-Z]{1,2}[\\s\\-]?\\d{1,4}[A-Z]?"_s,
            u"[A-Z]{2,3}[\\s\\-]?\\d{3,5}[A-Z]?"_s,
            u"[A-Z]{2}[\\s\\-]?\\d{3}[\\s\\-]?[A-Z]{2}"_s,
            u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d{1}"_s,
            u"\\d[\\s\\-]?[A-Z]{3}[\\s\\-]?\\d{3}"_s,
            u"[A-Z]{1,4}[\\s\\-]?\\d{1,5}[\\s\\-]?[A-Z]{0,4}"_s,
            u"[A-Z0-9]{5,10}"_s,
        };
    // The class [A-HJ-NPR-Z0-9] leaves out I, O and Q. WDB9340321L123456 has 17 characters, the
    // most this pattern takes.
    case CargoFieldKind::chassis:
        return {
            u"[A-Z]{2}[\\s\\-]?[0-9]{4}[\\s\\-]?[A-Z]{2}"_s,
            u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d{1}"_s,
            u"[A-Z]{1,3}[\\s\\-]?\\d{1,3}[\\s\\-]?[A-Z]{1,3}"_s,
            u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d{1,2}"_s,
            u"[A-Z]{2}[\\s\\-]?\\d{2}[\\s\\-]?[A-Z]{2}"_s,
            u"[A-Z]{2}[\\s\\-]?\\d{3}[\\s\\-]?[A-Z]{2}"_s,
            u"[A-Z]{1,3}[\\s\\-]?\\d{1,3}[\\s\\-]?[A-Z]{1,3}"_s,
            u"[A-Z][\\s\\-]?\\d{2,3}[\\s\\-]?[A-Z]{2,3}"_s,
            u"[A-Z]{1,3}[\\s\\-]?[A-Z]{1,2}[\\s\\-]?\\d{1,4}[A-Z]?"_s,
            u"[A-Z]{2,3}[\\s\\-]?\\d{3,5}[A-Z]?"_s,
            u"[A-Z]{1,3}\\d{2,3}[A-Z]{1,3}"_s,
            u"[A-Z]\\d{2,3}[A-Z]{2,3}"_s,
            u"[A-HJ-NPR-Z0-9]{11,17}"_s,
            u"CH[\\s\\-]?[0-9]{6,10}"_s,
        };
    // On MSKU 123456 5 the first pattern stops after the six digits, while the second also takes
    // the separate last digit. Both take TGHU-1234567 whole.
    case CargoFieldKind::container:
        return {
            u"[A-Z]{4}[\\s\\-]?[0-9]{6,7}"_s,
            u"[A-Z]{3}[UJZ][\\s\\-]?[0-9]{6}[\\s\\-]?[0-9]"_s,
        };
    // In SEAL 77889900 the word SEAL already fits the first two patterns; only the digits-only one
    // passes over it.
    case CargoFieldKind::seal:
        return {
            u"[A-Z0-9][A-Z0-9\\-]{3,18}"_s,
            u"[A-Z0-9]{4,16}"_s,
            u"\\d{4,16}"_s,
        };
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // when a new kind is not handled.
    return {};
}
