/*
 * Checks how numbered JSON table files are read into sources for OverlayTables. A test writes
 * files to a temporary folder, announces the warnings it expects, calls OverlayTableFiles::read
 * and builds OverlayTables from the result to look texts up by key and by Ukrainian text. The
 * warnings have to be announced before the read, because QTest matches them as they are logged.
 * Most tables are absent from these folders, so each test also expects a warning for every absent
 * number.
 */
#include "core/l10n/overlay_table_files.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The number is padded to two digits, so 1 gives table_01.json.
QString tableFile(int number)
{
    return u"table_%1.json"_s.arg(number, 2, 10, QLatin1Char('0'));
}

// A folder of table files written by a test, standing in for the resources.
class TableFolder
{
public:
    // A file that is cut short would make a test fail for the wrong reason, so an incomplete write
    // ends the run at once.
    void write(int number, const QByteArray &content) const
    {
        QFile file(m_dir.filePath(tableFile(number)));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write a test table");
    }
    [[nodiscard]] QString path() const { return m_dir.path(); }

private:
    // The folder is deleted together with this object, so a TableFolder has to outlive the read of
    // its path.
    QTemporaryDir m_dir;
};

// QTest fails the test if the announced warning does not come. The pattern is tied to the start of
// the message only, so a problem text may be just its beginning; escaping keeps the dot in the
// file name from matching any character.
void expectWarning(int number, const QString &problem)
{
    const QString line = tableFile(number) + u": "_s + problem;
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(u"^\\[OverlayTables\\] "_s + QRegularExpression::escape(line)));
}

// Expects one warning for each table number from the given one up to the last. Tables a test has
// written must lie below that number.
void expectMissing(int from)
{
    for (int number = from; number <= OverlayTableFiles::tableCount; ++number)
        expectWarning(number, u"table left out"_s);
}

// Keeps the order and any repeats, so a comparison checks these as well as the keys.
QStringList keysOf(const OverlayTables::Source &source)
{
    QStringList keys;
    for (const OverlayTables::Entry &entry : source.entries)
        keys.append(entry.key);
    return keys;
}

} // namespace

// Reading the table files: what is broken is logged and left out, the rest is served.
class TestOverlayTableFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingFolderGivesNoTables()
    {
        expectMissing(1);
        const QList<OverlayTables::Source> sources
            = OverlayTableFiles::read(u"/nonexistent/overlays"_s);
        QVERIFY(sources.isEmpty());
        // Tables built from no sources are still usable: both lookups answer with nothing.
        const OverlayTables tables(sources, u"4719"_s);
        QCOMPARE(tables.value(u"en"_s, u"cancel"_s), std::nullopt);
        QCOMPARE(tables.keyFor(u"Скасувати"_s), std::nullopt);
    }

    // Each row gives the content of table 1, the start of the warning it causes and the keys that
    // remain. No keys means that the whole table is dropped; otherwise only entry 0 goes, and the
    // good entry after it stays.
    void brokenPartsAreLeftOut_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("keys");

        const QString tableLeftOut = u"table left out: "_s;
        const QString entryLeftOut = u"entry 0 left out: "_s;
        const QByteArray good = R"({"key": "good", "texts": {"uk": "Добре", "en": "Good"}})";
        // Only the start of the warning is given, so the JSON parser's own wording is not fixed
        // here.
        QTest::newRow("cut short")
            << QByteArray(R"({"area": "one", "entries": [)") << tableLeftOut << QStringList();
        QTest::newRow("not an object")
            << QByteArray("[1, 2]") << tableLeftOut + u"no list of entries"_s << QStringList();
        QTest::newRow("entries not a list")
            << QByteArray(R"({"area": "one", "entries": {"good": "Добре"}})")
            << tableLeftOut + u"no list of entries"_s << QStringList();
        // Entries are counted from zero, and one that is not an object is reported like one
        // without a key.
        QTest::newRow("entry not an object")
            << R"({"entries": [7, )" + good + "]}" << entryLeftOut + u"no key"_s
            << QStringList{u"good"_s};
        QTest::newRow("entry without key")
            << R"({"entries": [{"texts": {"uk": "Так"}}, )" + good + "]}"
            << entryLeftOut + u"no key"_s << QStringList{u"good"_s};
        QTest::newRow("entry without texts")
            << R"({"entries": [{"key": "bare"}, )" + good + "]}"
            << entryLeftOut + u"bare has no texts"_s << QStringList{u"good"_s};
        // One bad language drops the whole entry, including its valid Ukrainian text.
        QTest::newRow("text not a string")
            << R"({"entries": [{"key": "n", "texts": {"uk": "Два", "en": 2}}, )" + good + "]}"
            << entryLeftOut + u"n has no text for en"_s << QStringList{u"good"_s};
        // The form one is valid, but some is not a plural category, and a single wrong form spoils
        // the entry.
        QTest::newRow("form not a category")
            << R"({"entries": [{"key": "n", "texts": {"en": {"one": "stop", "some": "stops"}}}, )"
                + good + "]}"
            << entryLeftOut + u"n has no text for en"_s << QStringList{u"good"_s};
        QTest::newRow("form not a string")
            << R"({"entries": [{"key": "n", "texts": {"en": {"one": "stop", "other": 2}}}, )" + good
                + "]}"
            << entryLeftOut + u"n has no text for en"_s << QStringList{u"good"_s};
        // An entry must use plain texts in all its languages or forms in all of them.
        QTest::newRow("texts and forms mixed")
            << R"({"entries": [{"key": "n", "texts": {"uk": "Точки", "en": {"one": "stop"}}}, )"
                + good + "]}"
            << entryLeftOut + u"n mixes texts and forms"_s << QStringList{u"good"_s};
    }

    void brokenPartsAreLeftOut()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, warning);
        QFETCH(QStringList, keys);
        TableFolder folder;
        folder.write(1, content);
        // A good second table shows that a broken first one does not stop the reading.
        folder.write(2, R"({"area": "two", "entries": [
            {"key": "kept", "texts": {"uk": "Збережено", "en": "Kept"}}]})");

        expectWarning(1, warning);
        expectMissing(3);
        const QList<OverlayTables::Source> sources = OverlayTableFiles::read(folder.path());

        const bool tableServed = !keys.isEmpty();
        QCOMPARE(sources.size(), tableServed ? 2 : 1);
        // The number comes from the file and not from the position in the list: when table 1 is
        // dropped, the only source left still has number 2.
        QCOMPARE(sources.last().number, 2);
        QCOMPARE(sources.last().area, u"two"_s);
        if (tableServed) {
            QCOMPARE(sources.first().number, 1);
            QCOMPARE(keysOf(sources.first()), keys);
        }

        const OverlayTables tables(sources, u"4719"_s);
        QCOMPARE(tables.value(u"en"_s, u"kept"_s), u"Kept"_s);
        QCOMPARE(tables.keyFor(u"Збережено"_s), u"kept"_s);
        QCOMPARE(tables.value(u"en"_s, u"good"_s),
                 tableServed ? std::optional<QString>(u"Good"_s) : std::nullopt);
    }

    // Each form of a counted text is served under its form key, by key only: no Ukrainian
    // form becomes a source text that S::u would find.
    void countedTextsKeepEachForm()
    {
        TableFolder folder;
        // The two languages have different sets of forms: Ukrainian has one, few and many, English
        // has one and other.
        folder.write(1, R"({"area": "one", "entries": [
            {"key": "stops", "texts": {"uk": {"one": "{count} точка", "few": "{count} точки",
                                              "many": "{count} точок"},
                                       "en": {"one": "{count} stop", "other": "{count} stops"}}}]})");
        expectMissing(2);
        const QList<OverlayTables::Source> sources = OverlayTableFiles::read(folder.path());

        // The forms of both languages are joined, so one appears once and other comes last. Taking
        // value(0) gives an empty source if nothing was read, which fails the comparison without a
        // crash.
        QCOMPARE(
            keysOf(sources.value(0)),
            (QStringList{u"stops[one]"_s, u"stops[few]"_s, u"stops[many]"_s, u"stops[other]"_s}));
        const OverlayTables tables(sources, u"4719"_s);
        QCOMPARE(tables.value(u"uk"_s, u"stops[few]"_s), u"{count} точки"_s);
        QCOMPARE(tables.value(u"en"_s, u"stops[one]"_s), u"{count} stop"_s);
        QCOMPARE(tables.value(u"en"_s, u"stops[other]"_s), u"{count} stops"_s);
        // A form that a language lacks gives no text; neither another English form nor the
        // Ukrainian one steps in.
        QCOMPARE(tables.value(u"en"_s, u"stops[few]"_s), std::nullopt);
        QCOMPARE(tables.keyFor(u"{count} точки"_s), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestOverlayTableFiles)
#include "tst_overlay_table_files.moc"
