/*
 * Drives a vehicle registry service against an in-memory preference store, a virtual clock and a
 * fake backend, so that no test needs a network or a disk. A test seeds the device's cache as JSON
 * or fills the fake's lists, makes one or more blocking calls to the registry, and then checks
 * three traces: the value returned, the JSON left in the preferences, and the questions and saves
 * the fake recorded. Since init() rebuilds all four objects before each test and each data row,
 * nothing carries over from one to the next.
 */
#include "core/models/common/input_normalizer.h"
#include "core/vehicles/vehicle_registry_service.h"
#include "log_capture.h"
#include "memory_preference_store.h"
#include "services/backend/data_sender.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The vehicles a backend knows, and every question put to it; out of reach, it answers none.
// Its unit lookup alone may fail while its older pair lookup still answers.
class FakeFleet final : public NeutralDataSender
{
public:
    QList<VehicleUnit> units;
    QList<VehiclePair> pairs;
    // When false, the three reads return a ReadError, but saveVehiclePair() still records the pair
    // and returns true.
    bool reachable = true;
    bool unitLookupFails = false;
    // Numbers are noted before the reachability check, so a failed question counts as asked and an
    // empty list proves the backend was left alone.
    QStringList unitLookups;
    QStringList pairLookups;
    QList<VehiclePair> saved;

    // The parameters are taken by value, so the coroutine's frame holds its own copies and they
    // stay valid across a suspension.
    QCoro::Task<ReadResult<std::optional<VehicleUnit>>> lookupVehicleUnit(QString number,
                                                                          VehicleType type) override
    {
        unitLookups.append(number);
        if (!reachable || unitLookupFails)
            co_return ReadError{ReadFailure::noAnswer};
        // as_const keeps the range loop from detaching the shared list. The first match wins, so
        // the order in which a test adds units matters.
        for (const VehicleUnit &unit : std::as_const(units)) {
            if (unit.vehicleType == type && unit.containsNumber(number))
                co_return std::optional(unit);
        }
        // An empty optional is a real answer, "no such unit", and differs from the ReadError
        // above. The registry treats the two differently when it chooses a unit id.
        co_return std::nullopt;
    }
    QCoro::Task<ReadResult<std::optional<VehiclePair>>>
    lookupVehicle(QString companyId, QString number, VehicleType type) override
    {
        // Pairs are matched on type and number alone, so a pair is found even if its companyId is
        // spelled differently from the one asked for.
        Q_UNUSED(companyId)
        pairLookups.append(number);
        if (!reachable)
            co_return ReadError{ReadFailure::noAnswer};
        // Both sides are normalised, so the question OB12CD finds a pair stored as OB-12-CD.
        const auto same = [&number](const QString &stored) {
            return InputNormalizer::normalizeVehicleNumber(stored)
                == InputNormalizer::normalizeVehicleNumber(number);
        };
        for (const VehiclePair &pair : std::as_const(pairs)) {
            if (pair.vehicleType == type && (same(pair.plate) || same(pair.internal)))
                co_return std::optional(pair);
        }
        co_return std::nullopt;
    }
    QCoro::Task<bool> saveVehiclePair(VehiclePair pair) override
    {
        saved.append(pair);
        co_return true;
    }
    // The units last saved by the company.
    QCoro::Task<ReadResult<QList<VehicleUnit>>> fetchCompanyVehicleUnits(QString companyId,
                                                                         VehicleType type) override
    {
        companiesRead.append(companyId);
        if (!reachable)
            co_return ReadError{ReadFailure::noAnswer};
        QList<VehicleUnit> kept;
        for (const VehicleUnit &unit : std::as_const(units)) {
            // The company is compared exactly, including case. A unit whose lastKnownOrg was never
            // set is not returned for a named company.
            if (unit.vehicleType == type && unit.lastKnownOrg == companyId)
                kept.append(unit);
        }
        co_return kept;
    }
    QStringList companiesRead;
};

// Sets only the id, type and numbers. A test that wants the unit among a company's vehicles must
// set lastKnownOrg itself.
VehicleUnit unit(const QString &id, const QStringList &numbers,
                 VehicleType type = VehicleType::truck)
{
    return VehicleUnit{.unitId = id, .vehicleType = type, .numbers = numbers};
}

} // namespace

// The registry of plate and board numbers: the device's unit cache, the backend behind it, the
// suggestions while typing and the recording of a pair.
class TestVehicleRegistry : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryPreferenceStore> m_prefs;
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<FakeFleet> m_fleet;
    // Declared last so that it is destroyed before the store, backend and clock it was constructed
    // from.
    std::unique_ptr<VehicleRegistryService> m_registry;

    // Puts units into the device's cache as the registry stores them, the last one newest.
    void cache(const QList<VehicleUnit> &units, VehicleType type = VehicleType::truck)
    {
        // Writes the preference directly, past the registry, and replaces the whole list for that
        // type. Calling it twice does not add up.
        QJsonArray list;
        for (const VehicleUnit &each : units)
            list.append(each.toJson());
        m_prefs->setString(VehicleRegistryService::unitCacheKey(type),
                           QString::fromUtf8(QJsonDocument(list).toJson()));
    }
    // Reads the ids in stored order, oldest first. A missing key becomes an empty text, which
    // parses to an empty array, so the result is an empty list and not a failure.
    [[nodiscard]] QStringList cachedIds(VehicleType type = VehicleType::truck) const
    {
        const auto stored = m_prefs->string(VehicleRegistryService::unitCacheKey(type));
        QStringList ids;
        for (const QJsonValue each :
             QJsonDocument::fromJson(stored.value_or(QString()).toUtf8()).array())
            ids.append(each[u"unitId"].toString());
        return ids;
    }
    // The pair cache is keyed by company as well as type, unlike the unit cache, which has one
    // list per type for the whole device.
    [[nodiscard]] QJsonArray pairCache(VehicleType type = VehicleType::truck) const
    {
        const auto stored
            = m_prefs->string(VehicleRegistryService::pairCacheKey(u"Brenmoor"_s, type));
        return QJsonDocument::fromJson(stored.value_or(QString()).toUtf8()).array();
    }
    std::optional<VehicleUnit> resolve(const QString &number, VehicleType type = VehicleType::truck)
    {
        // waitFor runs an event loop until the task finishes, which lets the tests read as plain
        // sequential code.
        return QCoro::waitFor(m_registry->resolveUnit(u"Brenmoor"_s, number, type));
    }
    // The board number comes first and the plate second. Both are strings, so swapping them
    // compiles; an empty one means that number was not given.
    void persist(const QString &internal, const QString &plate,
                 VehicleType type = VehicleType::truck)
    {
        QCoro::waitFor(
            m_registry->persistIfComplete(u"Brenmoor"_s, internal, plate, type, u"31612345678"_s));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row. The registry is
    // built last because it needs the other three.
    void init()
    {
        m_prefs = std::make_unique<MemoryPreferenceStore>();
        m_clock = std::make_unique<VirtualClock>();
        m_fleet = std::make_unique<FakeFleet>();
        m_registry = std::make_unique<VehicleRegistryService>(*m_prefs, *m_fleet, *m_clock);
    }

    void numbersAreFoundWhateverTheirSeparators_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("blanks and dash") << u"ab 12-cd"_s;
        QTest::newRow("run together") << u"AB12CD"_s;
        QTest::newRow("slash and dot") << u"ab/12.cd"_s;
    }
    void numbersAreFoundWhateverTheirSeparators()
    {
        QFETCH(QString, query);
        // The stored plate mixes a dash and a blank, and none of the queries is written that way.
        // A match therefore needs both sides reduced to AB12CD.
        cache({unit(u"u_truck_AB-12 CD"_s, {u"AB-12 CD"_s, u"77"_s})});
        const auto found = resolve(query);
        QVERIFY(found);
        QCOMPARE(found->unitId, u"u_truck_AB-12 CD"_s);
        // A hit in the device's cache must end the search without a question to the backend.
        QVERIFY(m_fleet->unitLookups.isEmpty());
    }

    void anEmptyNumberIsNeverAsked()
    {
        // These texts hold nothing but separators, so nothing is left to search for once they are
        // stripped.
        QCOMPARE(resolve(u" -/. "_s), std::nullopt);
        QCOMPARE(resolve(u" - "_s), std::nullopt);
        QVERIFY(m_fleet->unitLookups.isEmpty() && m_fleet->pairLookups.isEmpty());
    }

    void aStoredUnitReplacesEveryUnitSharingANumber()
    {
        // The stored plate AB12CD equals AB-12-CD without its dashes, so "old" goes as a whole,
        // taking its number 55 with it. "other" shares nothing and stays, and the new unit is
        // added behind it.
        cache({unit(u"old"_s, {u"AB-12-CD"_s, u"55"_s}), unit(u"other"_s, {u"XY-99"_s})});
        persist(u"77"_s, u"AB12CD"_s);
        QCOMPARE(cachedIds(), (QStringList{u"other"_s, u"u_truck_AB12CD"_s}));
        // Drops whatever persist() asked, so that the list below holds only the question about 55.
        m_fleet->unitLookups.clear();
        // With 55 gone from the cache, the registry has to ask the backend, which does not know it
        // either.
        QCOMPARE(resolve(u"55"_s), std::nullopt);
        QCOMPARE(m_fleet->unitLookups, QStringList{u"55"_s});
    }

    void suggestionsComeFromTheCacheOldestFirst()
    {
        QList<VehicleUnit> units;
        // Thirteen plates hold "12", from AB-12-0 to AB-12-12, one more than the limit. The twelve
        // oldest, u0 to u11, are offered and u12 is left out.
        for (int i = 0; i < 13; ++i)
            units.append(unit(u"u%1"_s.arg(i), {u"AB-12-%1"_s.arg(i)}));
        units.append(unit(u"x"_s, {u"ZZ-99"_s}));
        cache(units);
        const QList<VehicleUnit> twelve = m_registry->suggestUnits(u"12"_s, VehicleType::truck);
        QCOMPARE(twelve.size(), 12);
        QCOMPARE(twelve.first().unitId, u"u0"_s);
        QCOMPARE(twelve.last().unitId, u"u11"_s);
        // A single character suggests nothing, although "1" occurs in thirteen cached plates.
        QVERIFY(m_registry->suggestUnits(u"1"_s, VehicleType::truck).isEmpty());
        QVERIFY(m_registry->suggestUnits(u"12"_s, VehicleType::chassis).isEmpty());

        // A unit stored again moves to the end.
        persist({}, u"AB-12-0"_s);
        QCOMPARE(cachedIds().last(), u"u_truck_AB-12-0"_s);
        // The stored plate replaced u0 at the front and went to the back, so u1 is now the oldest
        // match.
        QCOMPARE(m_registry->suggestUnits(u"12"_s, VehicleType::truck).first().unitId, u"u1"_s);
    }

    // A number the device has never seen is suggested from its first characters (or any part of
    // it, plate or board number) from the company's vehicles, without repeating the device's own
    // units; a number that begins with the query comes before one holding it further on, and
    // another company's vehicles are not offered.
    void theCompanysVehiclesAreSuggestedFromTheFirstCharacters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QStringList>("suggested");
        // For "12", unit 7 comes first because 12-BRN-4 begins with it, while the device's
        // AB-12-CD only holds it further on. Rank goes before the device's own units.
        const QStringList both{u"7"_s, u"device"_s};
        QTest::newRow("first characters of the plate") << u"12"_s << true << both;
        QTest::newRow("plate with its separator") << u"12-BRN"_s << true << QStringList{u"7"_s};
        QTest::newRow("board number") << u"t10"_s << true << QStringList{u"7"_s};
        QTest::newRow("another company's") << u"99-VEL"_s << true << QStringList();
        QTest::newRow("one character") << u"1"_s << true << QStringList();
        QTest::newRow("backend out of reach") << u"12"_s << false << QStringList{u"device"_s};
    }
    void theCompanysVehiclesAreSuggestedFromTheFirstCharacters()
    {
        QFETCH(QString, query);
        QFETCH(bool, reachable);
        QFETCH(QStringList, suggested);
        cache({unit(u"device"_s, {u"AB-12-CD"_s})});
        VehicleUnit ours = unit(u"7"_s, {u"12-BRN-4"_s, u"T101"_s});
        ours.lastKnownOrg = u"Brenmoor"_s;
        // Has the device unit's plate under another id. It must be left out of the suggestions, so
        // repeats are recognised by number and not by id.
        VehicleUnit known = unit(u"8"_s, {u"AB-12-CD"_s, u"T55"_s});
        known.lastKnownOrg = u"Brenmoor"_s;
        VehicleUnit theirs = unit(u"9"_s, {u"99-VEL-1"_s});
        theirs.lastKnownOrg = u"velmar"_s;
        m_fleet->units = {ours, known, theirs};
        m_fleet->reachable = reachable;

        const QList<VehicleUnit> found = QCoro::waitFor(
            m_registry->suggestFleetUnits(u"Brenmoor"_s, query, VehicleType::truck));
        QStringList ids;
        for (const VehicleUnit &each : found)
            ids.append(each.unitId);
        QCOMPARE(ids, suggested);
        // Suggesting stores nothing.
        QCOMPARE(cachedIds(), QStringList{u"device"_s});
    }

    // A number that begins with the query comes before numbers holding it further on, so that
    // the device's many units with "12" inside leave room for the plate that starts with it.
    void numbersBeginningWithTheQueryComeFirst_data()
    {
        QTest::addColumn<bool>("onTheDevice");
        QTest::newRow("on the device") << true;
        QTest::newRow("among the company's vehicles") << false;
    }
    void numbersBeginningWithTheQueryComeFirst()
    {
        QFETCH(bool, onTheDevice);
        QList<VehicleUnit> units;
        // These units alone fill the limit and are older than "start". Cutting the list before
        // ranking it would lose the one plate that begins with the query.
        for (int i = 0; i < VehicleRegistryService::maxSuggestions; ++i)
            units.append(unit(u"u%1"_s.arg(i), {u"AB-12-%1"_s.arg(i)}));
        VehicleUnit starting = unit(u"start"_s, {u"12-BRN-4"_s, u"T101"_s});
        starting.lastKnownOrg = u"Brenmoor"_s;
        if (onTheDevice)
            units.append(starting);
        else
            m_fleet->units = {starting};
        cache(units);

        // "12" matches every unit here, while "12-brn" and "T1" match only "start": the first
        // through its plate, ignoring case and the dash, the second through its board number T101.
        for (const QString &query : {u"12"_s, u"12-brn"_s, u"T1"_s}) {
            const QList<VehicleUnit> found = QCoro::waitFor(
                m_registry->suggestFleetUnits(u"Brenmoor"_s, query, VehicleType::truck));
            QVERIFY2(!found.isEmpty(), qPrintable(query));
            QCOMPARE(found.first().unitId, u"start"_s);
            QVERIFY(found.size() <= VehicleRegistryService::maxSuggestions);
        }
        const QList<VehicleUnit> onDevice = m_registry->suggestUnits(u"12"_s, VehicleType::truck);
        QCOMPARE(onDevice.size(), VehicleRegistryService::maxSuggestions);
        // suggestUnits() looks only at the device. When "start" is known to the backend alone, the
        // oldest cached unit leads instead.
        QCOMPARE(onDevice.first().unitId, onTheDevice ? u"start"_s : u"u0"_s);
    }

    void aQueryIsComparedWithoutSeparators()
    {
        // The query becomes A1. A1234 begins with it, and BA17 holds it only because removing the
        // blank brings A and 1 together.
        cache({unit(u"a"_s, {u"A-1234"_s}), unit(u"b"_s, {u"BA 17"_s})});
        const QList<VehicleUnit> found = m_registry->suggestUnits(u"a-1"_s, VehicleType::truck);
        QCOMPARE(found.size(), 2);
    }

    void aBoardNumberAloneIsCompletedFromTheRegistry_data()
    {
        QTest::addColumn<bool>("backendKnowsIt");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("unitId");
        // The id depends on the backend's answer. A unit it does not know gets an id built from
        // the plate, a known one takes the backend's id, and with no answer the cached id is kept.
        QTest::newRow("known on the device only") << false << true << u"u_truck_AB-12 CD"_s;
        QTest::newRow("known in the backend") << true << true << u"4711"_s;
        // The backend may know the unit under the id the device knows: that id stays.
        QTest::newRow("the backend out of reach") << true << false << u"cached"_s;
    }
    void aBoardNumberAloneIsCompletedFromTheRegistry()
    {
        QFETCH(bool, backendKnowsIt);
        QFETCH(bool, reachable);
        QFETCH(QString, unitId);
        cache({unit(u"cached"_s, {u"AB-12 CD"_s, u"77"_s})});
        // The backend's unit carries the plate but not 77, so it can only be found once the plate
        // has been filled in from the device's cache.
        if (backendKnowsIt)
            m_fleet->units.append(unit(u"4711"_s, {u"AB-12 CD"_s}));
        m_fleet->reachable = reachable;
        persist(u"77"_s, {});
        // Exactly one unit remains: the result replaces the cached unit and does not sit beside
        // it.
        QCOMPARE(cachedIds(), QStringList{unitId});
        const QJsonArray pairs = pairCache();
        QCOMPARE(pairs.size(), 1);
        QCOMPARE(pairs.first()[u"plate"].toString(), u"AB-12 CD"_s);
        QCOMPARE(pairs.first()[u"internal"].toString(), u"77"_s);
        QCOMPARE(m_fleet->saved.size(), 1);
        QCOMPARE(m_fleet->saved.first().plate, u"AB-12 CD"_s);
        QCOMPARE(m_fleet->saved.first().internal, u"77"_s);
        QCOMPARE(m_fleet->saved.first().updatedBy, u"31612345678"_s);
        const auto stored = resolve(u"77"_s);
        QVERIFY(stored);
        // In the backend row the unit came with the plate alone, so 77 must have been merged in
        // before storing. The plate is listed first.
        QCOMPARE(stored->normalizedNumbers(), (QStringList{u"AB-12 CD"_s, u"77"_s}));
    }

    void aPlateNobodyKnowsIsStoredAlone()
    {
        // The plate is trimmed and put in upper case before it is stored, sent or used in the id.
        persist({}, u" xy999 "_s, VehicleType::chassis);
        QCOMPARE(cachedIds(VehicleType::chassis), QStringList{u"u_chassis_XY999"_s});
        // A pair needs both numbers, so the pair cache stays empty, yet the plate is still sent to
        // the backend with an empty board number.
        QVERIFY(pairCache(VehicleType::chassis).isEmpty());
        QCOMPARE(m_fleet->saved.size(), 1);
        QCOMPARE(m_fleet->saved.first().plate, u"XY999"_s);
        QCOMPARE(m_fleet->saved.first().internal, QString());
    }

    void blankNumbersDoNothing()
    {
        persist(u"  "_s, u" "_s);
        // Not even an empty list may be written, hence the check on all keys and not just on the
        // cache's content.
        QVERIFY(m_prefs->keys().isEmpty());
        QVERIFY(m_fleet->unitLookups.isEmpty() && m_fleet->saved.isEmpty());
    }

    void aPairFromTheBackendBecomesALegacyUnit()
    {
        m_fleet->pairs.append(VehiclePair{.companyId = u"brenmoor"_s,
                                          .vehicleType = VehicleType::chassis,
                                          .plate = u"OB-12-CD"_s,
                                          .internal = u"C 12-345"_s,
                                          .updatedBy = u"planner"_s});
        // No unit matches, so the registry goes on to the pair lookup and builds a unit from the
        // answer. Its id joins the type, plate and board number.
        const auto found = resolve(u"C 12-345"_s, VehicleType::chassis);
        QVERIFY(found);
        QCOMPARE(found->unitId, u"legacy_chassis_OB-12-CD_C 12-345"_s);
        // The unit takes the company as the caller wrote it, not the lower-case spelling in the
        // backend's pair.
        QCOMPARE(found->lastKnownOrg, u"Brenmoor"_s);
        QCOMPARE(found->updatedAt, m_clock->now());
        QCOMPARE(cachedIds(VehicleType::chassis), QStringList{found->unitId});
        QCOMPARE(pairCache(VehicleType::chassis).size(), 1);
        // The plate now finds the same unit on the device.
        QCOMPARE(resolve(u"ob12cd"_s, VehicleType::chassis)->unitId, found->unitId);
    }

    // A unit lookup that fails is no answer: the older pair lookup is asked next. A backend out
    // of reach answers neither, and nothing is stored: a later ask reads the backend again.
    void aFailedUnitLookupFallsBackToThePairs_data()
    {
        QTest::addColumn<bool>("pairsReachable");
        QTest::addColumn<QString>("unitId");
        QTest::newRow("only the unit lookup fails") << true << u"legacy_truck_OB-12-CD_12"_s;
        QTest::newRow("the backend out of reach") << false << QString();
    }
    void aFailedUnitLookupFallsBackToThePairs()
    {
        QFETCH(bool, pairsReachable);
        QFETCH(QString, unitId);
        // Set in both rows; only reachable decides whether the pair lookup answers.
        m_fleet->unitLookupFails = true;
        m_fleet->reachable = pairsReachable;
        m_fleet->pairs.append(VehiclePair{.companyId = u"brenmoor"_s,
                                          .vehicleType = VehicleType::truck,
                                          .plate = u"OB-12-CD"_s,
                                          .internal = u"12"_s});
        const std::optional<VehicleUnit> found = resolve(u"OB-12-CD"_s);
        // The question goes out without separators, OB-12-CD as OB12CD, and each lookup is asked
        // exactly once, with no retry.
        QCOMPARE(m_fleet->unitLookups, QStringList{u"OB12CD"_s});
        QCOMPARE(m_fleet->pairLookups, QStringList{u"OB12CD"_s});
        QCOMPARE(found ? found->unitId : QString(), unitId);
        if (unitId.isEmpty()) {
            // A failed read must not leave a "not found" entry behind, which could hide the
            // vehicle once the backend answers again.
            QVERIFY(m_prefs->keys().isEmpty());
            return;
        }
        QCOMPARE(cachedIds(), QStringList{unitId});
        QCOMPARE(pairCache().size(), 1);
    }

    void anUnreadableCacheIsLoggedAndReplaced()
    {
        m_prefs->setString(VehicleRegistryService::unitCacheKey(VehicleType::truck), u"not json"_s);
        // Must exist before resolve() runs, as the log line is written while the cache is read.
        LogCapture log;
        QCOMPARE(resolve(u"AB12CD"_s), std::nullopt);
        QCOMPARE(log.linesStartingWith(u"[VehicleRegistry] global cache read error: "_s).size(), 1);
        // An unreadable cache counts as empty, so the search goes on to the backend instead of
        // stopping.
        QCOMPARE(m_fleet->unitLookups, QStringList{u"AB12CD"_s});
        // Storing a unit overwrites the broken text with a valid list, so the cache can be read
        // again.
        persist({}, u"AB12CD"_s);
        QCOMPARE(cachedIds(), QStringList{u"u_truck_AB12CD"_s});
    }
};

// Supplies a core application without a GUI, which is enough for the event loop that waitFor runs.
QTEST_GUILESS_MAIN(TestVehicleRegistry)
#include "tst_vehicle_registry.moc"
