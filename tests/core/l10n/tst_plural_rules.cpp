/*
 * Checks PluralRules with Qt Test data tables: a _data slot fills the rows, and the slot of the
 * same name runs once per row and compares the result with the expected column. One pair asks for
 * the plural category of a count in a language, the other reads a set of plural forms from a JSON
 * value. Many counts sit at the edges of the rules, where the last digit or the last two digits
 * move a number into another category.
 */
#include "core/l10n/plural_rules.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PluralCategory)

namespace {

using enum PluralCategory;

} // namespace

// Which form each language gives a count.
class TestPluralRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void categoryOfCount_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<PluralCategory>("category");

        const auto add = [](const QString &language, PluralCategory category,
                            std::initializer_list<qint64> counts) {
            for (const qint64 count : counts)
                QTest::addRow("%s %lld", qPrintable(language), count)
                    << language << count << category;
        };
        // The sign is ignored and the last digits decide: -21 counts as 21, which ends in 1 but
        // not in 11.
        add(u"uk"_s, one, {1, 21, 101, 1001, -21});
        add(u"uk"_s, few, {2, 4, 22, 104, -3});
        // 11, 12 and 14 end like 1, 2 and 4 but belong here, and so do 111 and 112, since their
        // last two digits are 11 and 12.
        add(u"uk"_s, many, {0, 5, 11, 12, 14, 25, 111, 112, 1000});
        add(u"be"_s, one, {1, 21});
        add(u"be"_s, few, {3, 24});
        add(u"be"_s, many, {11, 100});
        add(u"pl"_s, one, {1});
        add(u"pl"_s, few, {2, 22, 104});
        // Polish keeps the singular for 1 itself, so 21 and 101 land here, unlike in Ukrainian.
        add(u"pl"_s, many, {0, 5, 12, 21, 101, 114});
        add(u"cs"_s, one, {1});
        add(u"cs"_s, few, {3});
        add(u"cs"_s, other, {0, 5, 21});
        add(u"hr"_s, one, {1, 21});
        add(u"hr"_s, few, {3});
        add(u"hr"_s, other, {5, 11, 13});
        add(u"sl"_s, one, {1, 101});
        add(u"sl"_s, two, {2, 102});
        add(u"sl"_s, few, {3});
        add(u"sl"_s, other, {5, 111});
        add(u"lt"_s, one, {1, 21});
        add(u"lt"_s, few, {2, 9, 29});
        add(u"lt"_s, other, {0, 10, 11, 19, 111});
        add(u"lv"_s, zero, {0, 10, 11, 111});
        add(u"lv"_s, one, {1, 21});
        add(u"lv"_s, other, {2});
        add(u"ro"_s, one, {1});
        add(u"ro"_s, few, {0, 2, 19, 101});
        add(u"ro"_s, other, {20, 120});
        add(u"ga"_s, one, {1});
        add(u"ga"_s, two, {2});
        add(u"ga"_s, few, {3, 6});
        add(u"ga"_s, many, {7, 10});
        add(u"ga"_s, other, {11});
        add(u"mt"_s, one, {1});
        add(u"mt"_s, two, {2});
        add(u"mt"_s, few, {0, 3, 10, 103});
        add(u"mt"_s, many, {11, 19});
        add(u"mt"_s, other, {20, 102});
        add(u"cy"_s, zero, {0});
        add(u"cy"_s, one, {1});
        add(u"cy"_s, two, {2});
        add(u"cy"_s, few, {3});
        add(u"cy"_s, many, {6});
        add(u"cy"_s, other, {4, 7});
        add(u"ar"_s, zero, {0});
        add(u"ar"_s, one, {1});
        add(u"ar"_s, two, {2});
        add(u"ar"_s, few, {3, 10, 103});
        add(u"ar"_s, many, {11, 99});
        add(u"ar"_s, other, {100, 102});
        add(u"en"_s, one, {1});
        add(u"en"_s, other, {0, 2, 21});
        add(u"de"_s, other, {1000000});
        add(u"fr"_s, one, {0, 1});
        // Whole millions have a category of their own in French and Spanish. The Spanish 1000001
        // is other again, and the German million is other too.
        add(u"fr"_s, many, {1000000, 2000000});
        add(u"fr"_s, other, {2});
        add(u"pt"_s, one, {0, 1});
        add(u"pt"_s, other, {2});
        add(u"es"_s, one, {1});
        add(u"es"_s, many, {1000000});
        add(u"es"_s, other, {0, 1000001});
        add(u"hi"_s, one, {0, 1});
        add(u"hi"_s, other, {2});
        // The last digit decides here: 4, 6 and 9 give other, so 14 does too, while 10 is one.
        add(u"fil"_s, one, {1, 2, 10});
        add(u"fil"_s, other, {4, 6, 9, 14});
        add(u"tt"_s, other, {1, 2});
        add(u"sah"_s, other, {1});
        // A language without a rule of its own counts as English.
        add(u"xx"_s, one, {1});
        add(u"xx"_s, other, {2});
    }

    void categoryOfCount()
    {
        QFETCH(QString, language);
        QFETCH(qint64, count);
        QTEST(PluralRules::category(language, count), "category");
    }

    void formsOfJson_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<std::optional<PluralRules::Forms>>("forms");
        // An empty optional refuses the whole value: one unknown category, or one form that is not
        // text, rejects the good form beside it.
        const std::optional<PluralRules::Forms> none;

        QTest::newRow("forms") << QJsonValue(QJsonObject{{u"one"_s, u"a"_s}, {u"many"_s, u"b"_s}})
                               << std::optional(PluralRules::Forms{{one, u"a"_s}, {many, u"b"_s}});
        QTest::newRow("text") << QJsonValue(u"a"_s) << none;
        QTest::newRow("empty object") << QJsonValue(QJsonObject()) << none;
        QTest::newRow("unknown category")
            << QJsonValue(QJsonObject{{u"one"_s, u"a"_s}, {u"plural"_s, u"b"_s}}) << none;
        QTest::newRow("form not a text")
            << QJsonValue(QJsonObject{{u"one"_s, u"a"_s}, {u"other"_s, 2}}) << none;
    }

    void formsOfJson()
    {
        QFETCH(QJsonValue, value);
        QTEST(PluralRules::formsOf(value), "forms");
    }
};

QTEST_GUILESS_MAIN(TestPluralRules)
#include "tst_plural_rules.moc"
