/*
 * Pins down how a list of texts becomes one bar-separated record and comes back unchanged. The
 * round-trip rows go through join and then split, once without a field count and once with the
 * exact one, while the old-form rows hand fixed records straight to split, because join would
 * escape them. The gate state serves both the round-trip table and the position test, whose
 * indexes depend on its order.
 */
#include "core/models/common/bar_joined_fields.h"

#include <QTest>

using namespace Qt::StringLiterals;

// A gate state as the driver screen keeps it: action, place, clock start, position, inside name,
// destination, manual flag, kept clock, exit gate, on-road start and origin, visited stop.
static const QStringList gateStateFields{
    u"IN"_s,
    u"ECT Delta | Gate 7"_s, // typed by the driver
    u"2026-01-05T08:00:00.000"_s,
    u"51.95"_s,
    u"4.05"_s,
    u"Europaweg 875 | Maasvlakte"_s, // a geocoder's address
    u"C:\\yard\\"_s,
    u"1"_s,
    QString(),
    u"anchor_out_ect-delta"_s,
    QString(),
    u"Waalhaven|"_s,
    u"stop-7"_s,
};

class TestBarJoinedFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldsRoundTrip_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("gate state with bars and backslashes in its texts") << gateStateFields;
        QTest::newRow("plain texts") << QStringList{u"1"_s, u"AB-12 CD"_s, u"ECT Delta"_s};
        QTest::newRow("a text that is only a bar") << QStringList{u"|"_s, u"x"_s};
        QTest::newRow("escape marks next to a bar") << QStringList{u"\\|"_s, u"|\\"_s};
        QTest::newRow("empty fields") << QStringList{QString(), QString(), QString()};
    }
    void fieldsRoundTrip()
    {
        QFETCH(QStringList, fields);
        const QString record = BarJoinedFields::join(fields);
        QCOMPARE(BarJoinedFields::split(record), fields);
        QCOMPARE(BarJoinedFields::split(record, fields.size()), fields);
    }

    void aBarInATextDoesNotMoveTheFieldsAfterIt()
    {
        const QStringList fields = BarJoinedFields::split(BarJoinedFields::join(gateStateFields));
        QCOMPARE(fields.size(), gateStateFields.size());
        // Fields 1, 5 and 11 contain one bar each, so without escaping index 3 would be off by one
        // and index 12 by three.
        QCOMPARE(fields.at(3), u"51.95"_s);
        QCOMPARE(fields.at(12), u"stop-7"_s);
    }

    // Records written before the escape, as they are stored on drivers' devices.
    void recordsInTheOldFormLoad_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("fieldCount");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("driver state without special characters")
            << u"1|AB-12 CD|T12|||||IN|ECT Delta|2026-01-05T08:00:00.000|"_s << 11
            << QStringList{u"1"_s,
                           u"AB-12 CD"_s,
                           u"T12"_s,
                           {},
                           {},
                           {},
                           {},
                           u"IN"_s,
                           u"ECT Delta"_s,
                           u"2026-01-05T08:00:00.000"_s,
                           {}};
        // A record with fewer fields than the count is not padded: two entries come back for a
        // count of 13, so code that indexes later fields has to check the size.
        QTest::newRow("short gate state")
            << u"IN|ECT Delta"_s << 13 << QStringList{u"IN"_s, u"ECT Delta"_s};
        QTest::newRow("backslash before another character is kept")
            << u"IN|C:\\yard\\north|x"_s << 3 << QStringList{u"IN"_s, u"C:\\yard\\north"_s, u"x"_s};
        QTest::newRow("a trailing backslash is kept")
            << u"IN|yard\\"_s << 2 << QStringList{u"IN"_s, u"yard\\"_s};
        // With a count of 3 the splitting ends after two bars, and the rest, stop|7|b, is the last
        // field.
        QTest::newRow("bars beyond the last field belong to it")
            << u"OUT|ECT Delta|stop|7|b"_s << 3
            << QStringList{u"OUT"_s, u"ECT Delta"_s, u"stop|7|b"_s};
        QTest::newRow("no count: every bar separates")
            << u"a|b|c"_s << -1 << QStringList{u"a"_s, u"b"_s, u"c"_s};
    }
    void recordsInTheOldFormLoad()
    {
        QFETCH(QString, record);
        QFETCH(int, fieldCount);
        QFETCH(QStringList, fields);
        QCOMPARE(BarJoinedFields::split(record, fieldCount), fields);
    }

    void writtenBarsAndBackslashesAreEscaped()
    {
        QCOMPARE(BarJoinedFields::join({u"A|B"_s, u"C\\D"_s, u"E"_s}), u"A\\|B|C\\\\D|E"_s);
    }
};

QTEST_GUILESS_MAIN(TestBarJoinedFields)
#include "tst_bar_joined_fields.moc"
