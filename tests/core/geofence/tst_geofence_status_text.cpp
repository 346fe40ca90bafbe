/*
 * Status texts are checked from the status value to the finished line, both with the program's own
 * Ukrainian lines and with small tables installed for one test. The enum's meta-object supplies
 * the list of kinds, and a key is built from each kind's name to compare with the one the lookup
 * uses. StatusTables writes a language pack, loads it and installs it for its own lifetime, so the
 * lines read depend on whether such an object is alive.
 */
#include "../l10n/pack_folder.h"
#include "core/geofence/geofence_status_text.h"
#include "core/l10n/translation.h"
#include "memory_preference_store.h"

#include <QMetaEnum>
#include <QSet>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Kind = GeofenceStatus::Kind;

const QString kadeNoordName = u"Kade Noord"_s;

// A status of every kind, with a value in each field a kind may show.
QList<GeofenceStatus> statusOfEveryKind()
{
    QList<GeofenceStatus> statuses;
    const QMetaEnum kinds = QMetaEnum::fromType<Kind>();
    // Walking the enum's own keys brings a newly added kind into these tests without an edit here.
    // The value is read from the meta-object because enum values need not equal their positions.
    for (int i = 0; i < kinds.keyCount(); ++i) {
        // One second of five keeps entryStopCounting short of its time. With the time reached it
        // would be looked up under a key ending in _time_ok, and statusKey would no longer match
        // it.
        statuses.append({.kind = Kind(kinds.value(i)),
                         .place = kadeNoordName,
                         .nextPlace = u"Terminal Oost"_s,
                         .count = 2,
                         .needed = 3,
                         .entryPins = 7,
                         .exitPins = 4,
                         .meters = 150,
                         .seconds = 1,
                         .neededSeconds = 5});
    }
    return statuses;
}

QString kindName(Kind kind)
{
    return QString::fromLatin1(QMetaEnum::fromType<Kind>().valueToKey(int(kind)));
}

// A line of the test's own tables that names its kind.
QString lineNaming(Kind kind)
{
    // The line holds no placeholder, so filling in values leaves it unchanged and it can be
    // compared exactly.
    return u"line of "_s + kindName(kind);
}

// The key of a kind's line in the translation tables: "geofence_status_" and the kind in lower
// snake case, the name the language packs use.
QString statusKey(Kind kind)
{
    QString key = u"geofence_status_"_s;
    for (const QChar c : kindName(kind)) {
        // Each capital starts a new word, so exitCheck becomes exit_check and the full key
        // geofence_status_exit_check.
        if (c.isUpper())
            key += u'_';
        key += c.toLower();
    }
    return key;
}

// A language whose tables hold the given lines, read by the lookup while this lives.
class StatusTables
{
public:
    explicit StatusTables(const QJsonObject &lines)
    {
        // The order matters: the pack has to be in the folder before the translation loads it, and
        // the translation has to exist before it can be installed. The optionals allow this, since
        // they are filled in the constructor's body and not before it.
        m_packs.write(u"en"_s, lines);
        m_language.emplace(m_store, QString(), u"en"_s, m_packs.path());
        m_language->packs().ensureLoaded(u"en"_s);
        m_installed.emplace(*m_language);
    }

private:
    // Members are destroyed in reverse order, so the installation ends first, then the translation
    // it was made from, and last the store and the folder that translation was given. Reordering
    // these fields would change that.
    PackFolder m_packs;
    MemoryPreferenceStore m_store;
    std::optional<Translation> m_language;
    std::optional<Translation::Installation> m_installed;
};

} // namespace

// The engine's status as the driver reads it: a line of its own for every kind, looked up under
// the kind's key, with the status's counts, metres and names filled in.
class TestGeofenceStatusText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In the program's own Ukrainian: a line for each kind, none the same as another's, with
    // every placeholder filled.
    void everyKindReadsAsALineOfItsOwn()
    {
        QSet<QString> lines;
        for (const GeofenceStatus &status : statusOfEveryKind()) {
            const QString line = GeofenceStatusText::of(status);
            const QByteArray kind = kindName(status.kind).toLatin1();
            QVERIFY2(!line.trimmed().isEmpty(), kind);
            // The sample names contain no brace, so one in the result can only be a placeholder
            // that was not filled.
            QVERIFY2(!line.contains(u'{'), qPrintable(kindName(status.kind) + u": "_s + line));
            // The check comes before the insert, as a line already added would be found as its own
            // duplicate.
            QVERIFY2(!lines.contains(line), qPrintable(kindName(status.kind) + u": "_s + line));
            lines.insert(line);
        }
    }

    // Each kind goes through the translation lookup under its own key.
    void everyKindIsLookedUpUnderItsKey()
    {
        QJsonObject lines;
        // Every kind gets a different line, so a kind looked up under another's key shows the
        // wrong name, and one whose key is not in the tables falls back to Ukrainian. Either way
        // the comparison fails.
        for (const GeofenceStatus &status : statusOfEveryKind())
            lines.insert(statusKey(status.kind), lineNaming(status.kind));
        const StatusTables tables(lines);
        for (const GeofenceStatus &status : statusOfEveryKind())
            QCOMPARE(GeofenceStatusText::of(status), lineNaming(status.kind));
    }

    void valuesAreFormattedIntoTheLine_data()
    {
        QTest::addColumn<GeofenceStatus>("status");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        // Three different numbers are used so that swapped fields would show in the line.
        QTest::newRow("pins of the map")
            << GeofenceStatus{.kind = Kind::placeMap, .count = 12, .entryPins = 7, .exitPins = 3}
            << u"geofence_status_place_map"_s << u"{count}: {entryPins} in, {exitPins} out"_s
            << u"12: 7 in, 3 out"_s;
        QTest::newRow("accuracy rounded up")
            << GeofenceStatus{.kind = Kind::inaccurateFix, .meters = 59.5}
            << u"geofence_status_inaccurate_fix"_s << u"{meters} m"_s << u"60 m"_s;
        QTest::newRow("accuracy rounded down")
            << GeofenceStatus{.kind = Kind::stoppedInaccurateFix, .meters = 80.4}
            << u"geofence_status_stopped_inaccurate_fix"_s << u"{meters} m"_s << u"80 m"_s;
        QTest::newRow("distance to the entry")
            << GeofenceStatus{.kind = Kind::yardArrivalCandidate,
                              .place = kadeNoordName,
                              .meters = 1000}
            << u"geofence_status_yard_arrival_candidate"_s << u"{place}: {meters} m"_s
            << u"Kade Noord: 1000 m"_s;
        QTest::newRow("stops counted")
            << GeofenceStatus{.kind = Kind::entryConfirmationStarted, .count = 1, .needed = 3}
            << u"geofence_status_entry_confirmation_started"_s << u"{count}/{needed}"_s << u"1/3"_s;
        // The count is already full at 3/3, but 4.999 of 5 seconds is still short. The time is
        // compared unrounded, as rounding to 5 would pick the other line.
        QTest::newRow("stopped, time still short")
            << GeofenceStatus{.kind = Kind::entryStopCounting,
                              .count = 3,
                              .needed = 3,
                              .seconds = 4.999,
                              .neededSeconds = 5}
            << u"geofence_status_entry_stop_counting"_s << u"{count}/{needed}, wait"_s
            << u"3/3, wait"_s;
        // Exactly the needed time is enough, 4 of 4 seconds, although the count is only 2/3. The
        // time alone decides between the two keys.
        QTest::newRow("stopped long enough") << GeofenceStatus{.kind = Kind::entryStopCounting,
                                                               .count = 2,
                                                               .needed = 3,
                                                               .seconds = 4,
                                                               .neededSeconds = 4}
                                             << u"geofence_status_entry_stop_counting_time_ok"_s
                                             << u"{count}/{needed}, time OK"_s << u"2/3, time OK"_s;
        QTest::newRow("distance from the place's anchors")
            << GeofenceStatus{.kind = Kind::anchorExitCheck,
                              .place = kadeNoordName,
                              .count = 1,
                              .needed = 3,
                              .meters = 2999.7}
            << u"geofence_status_anchor_exit_check"_s
            << u"{meters} m from {place} ({count}/{needed})"_s << u"3000 m from Kade Noord (1/3)"_s;
        QTest::newRow("crossings in the report")
            << GeofenceStatus{.kind = Kind::sendingReport, .count = 4}
            << u"geofence_status_sending_report"_s << u"{count} crossings"_s << u"4 crossings"_s;
        QTest::newRow("pin name") << GeofenceStatus{.kind = Kind::atExitPin,
                                                    .place = u"Kade Oost — Виїзд"_s,
                                                    .meters = 6}
                                  << u"geofence_status_at_exit_pin"_s << u"{place}: {meters} m"_s
                                  << u"Kade Oost — Виїзд: 6 m"_s;
        // Values must be filled in one pass. The name itself contains {meters} and the status has
        // 12 m, so a second pass over the result would turn it into Depot 12.
        QTest::newRow("names as they are")
            << GeofenceStatus{.kind = Kind::switchedPlace,
                              .place = u"Depot {meters}"_s,
                              .nextPlace = u"100% Kade"_s,
                              .meters = 12}
            << u"geofence_status_switched_place"_s << u"«{place}» → «{nextPlace}»"_s
            << u"«Depot {meters}» → «100% Kade»"_s;
    }
    void valuesAreFormattedIntoTheLine()
    {
        QFETCH(GeofenceStatus, status);
        QFETCH(QString, key);
        QFETCH(QString, line);
        QFETCH(QString, shown);
        // The table holds this one key, so a status looked up under any other would read in
        // Ukrainian and fail. The object needs a name: a temporary would be gone at the end of its
        // statement, and its line with it, before the comparison.
        const StatusTables tables({{key, line}});
        QCOMPARE(GeofenceStatusText::of(status), shown);
    }

    // The program's own lines fill in a place's name as it is, also one that looks like a
    // placeholder.
    void placeNamesAreShownAsTheyAre()
    {
        const QString line = GeofenceStatusText::of({.kind = Kind::switchedPlace,
                                                     .place = u"Depot {meters}"_s,
                                                     .nextPlace = u"100% Kade"_s,
                                                     .meters = 12});
        QVERIFY2(line.contains(u"«Depot {meters}»"_s), qPrintable(line));
        QVERIFY2(line.contains(u"«100% Kade»"_s), qPrintable(line));
    }

    void translatedTablesWordTheStatus()
    {
        const GeofenceStatus radar{.kind = Kind::radar};
        // The Ukrainian line is read before the English table is installed, which gives the
        // fallback below something independent to match.
        const QString ukrainian = GeofenceStatusText::of(radar);
        const StatusTables english(
            {{u"geofence_status_exit_check"_s,
              u"🛰️ Checking the exit from «{place}» ({count}/{needed})"_s}});
        QCOMPARE(GeofenceStatusText::of(
                     {.kind = Kind::exitCheck, .place = kadeNoordName, .count = 2, .needed = 5}),
                 u"🛰️ Checking the exit from «Kade Noord» (2/5)"_s);
        // A status the tables do not hold reads in Ukrainian.
        QCOMPARE(GeofenceStatusText::of(radar), ukrainian);
    }
};

// A main without a GUI is enough for text. The moc include after it has to stay, because a class
// with Q_OBJECT defined in a source file needs its generated code compiled into that same file.
QTEST_GUILESS_MAIN(TestGeofenceStatusText)
#include "tst_geofence_status_text.moc"
