/*
 * Runs alias syncing and the handling of a gate crossing against a local backend and checks the
 * rows that reach its database. device() builds an app root of its own for each phone, so what two
 * devices share can only have passed through the backend. Tests act through a device, wait for the
 * coroutine or poll the table, and then read the result with scalar(). One backend serves all the
 * tests, and init() empties the tables they use.
 */
#include "core/place_services/location_alias_cloud_sync.h"
#include "core/place_services/location_refinement_flow.h"
#include "core/places/gate_loader.h"
#include "core/places/location_alias_merge_question.h"
#include "core/places/location_alias_registry.h"
#include "core/places/rejected_pins_store.h"
#include "local_backend.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"

#include <QCoro/QCoroTask>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Confirms every gate point it is asked about.
class ConfirmingAsker final : public PlaceGatePointAsker
{
public:
    // Answers at once whatever the question is, so the crossing flow goes on without a user.
    Guarded<std::optional<PlaceGatePointResult>> askGatePoint(GatePointQuestion) override
    {
        co_return PlaceGatePointResult{.roleCode = u"confirm_ok"_s};
    }
};

} // namespace

// The place services against the local backend over a real PostgreSQL: aliases merged on one
// device reach another, and crossings leave their samples and confirmations.
class TestPlaceServicesBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;

    // A device of its own: its own preference store, hence its own alias registry, with a
    // driver of the company signed in (no one when the phone is empty).
    struct Device
    {
        // Declared before the sync, which is built from this root's services. Members are
        // destroyed in reverse order, so the sync goes first.
        std::unique_ptr<AppRoot> root;
        std::unique_ptr<LocationAliasCloudSync> sync;
    };
    [[nodiscard]] Device device(const QString &phone, const QString &companyId) const
    {
        // An empty phone gives an empty session token, and the company is then not used at all.
        const QString token
            = phone.isEmpty() ? QString() : m_backend->signInNewUser(phone, companyId, u"driver"_s);
        Device device;
        device.root = TestRoot{.backend = m_backend->rootUrl(),
                               .anonKey = m_backend->anonKey(),
                               .sessionToken = token}
                          .build();
        device.sync = std::make_unique<LocationAliasCloudSync>(
            device.root->dataSender(), device.root->locationAliases(), device.root->clock());
        return device;
    }
    [[nodiscard]] QString scalar(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        if (!query.exec(sql) || !query.next())
            return u"<none>"_s;
        return query.value(0).toString();
    }
    // A failing QVERIFY2 leaves only this helper: the failure is recorded with the statement and
    // the database's message, but the calling test runs on.
    void exec(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        QVERIFY2(query.exec(sql), qPrintable(sql + u": "_s + query.lastError().text()));
    }

private Q_SLOTS:
    // The backend is created and started once for the whole class; `why` carries the reason into
    // the failure message if either step doesn't succeed.
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"placeservices"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
    }

    // Rows left by one test would upset the counts of the next, so the tables are emptied before
    // each one.
    void init()
    {
        for (const QString &table :
             {u"location_aliases"_s, u"terminal_samples"_s, u"terminal_point_confirmations"_s,
              u"terminals"_s, u"location_profiles"_s, u"app_private.place_votes"_s})
            exec(u"DELETE FROM "_s + table);
    }

    // The two drivers belong to different companies, so the test also shows that a merged alias
    // reaches beyond the company it was made in.
    void aliasMergedOnOneDeviceIsPulledOnAnother()
    {
        const Device first = device(u"31611100001"_s, u"brenmoor"_s);
        const Device second = device(u"31622200002"_s, u"northline"_s);
        first.sync->mergeAsOnePlace({u"Delta Noord"_s, u"ECT Delta"_s});
        // mergeAsOnePlace() is not awaited here, so the table is polled until both names have
        // arrived. Both rows belong to one place, whose key "delta-noord" comes from the first
        // name of the merge.
        QTRY_COMPARE(scalar(u"SELECT count(*) FROM location_aliases"_s), u"2"_s);
        // The merge answer names no writer: the backend records the signed-in driver.
        QCOMPARE(scalar(u"SELECT string_agg(alias_id || ' ' || source || ' ' || created_by_phone, "
                        "', ' ORDER BY alias_id) FROM location_aliases"_s),
                 u"delta-noord_delta_noord merge 31611100001, "
                 "delta-noord_ect_delta merge 31611100001"_s);

        const GateLoader &places = second.root->places();
        // The second device must not know the merge before it pulls; otherwise the match checked
        // after the pull would prove nothing.
        QVERIFY(!places.locationKeysMatch(u"delta-noord", u"ect-delta"));
        QCoro::waitFor(second.sync->pullIntoRegistry());
        QVERIFY(second.root->locationAliases().samePlace(u"Delta Noord", u"ECT Delta"));
        // The gate loader was not told about the pull itself, but its key matching now follows the
        // registry of the same root.
        QVERIFY(places.locationKeysMatch(u"delta-noord", u"ect-delta"));
        // The pulled group is kept on the second device.
        LocationAliasRegistry afterRestart(second.root->preferences());
        // A new registry over the same preferences starts without the pulled names in memory, so
        // what it knows after loading must have been stored.
        afterRestart.ensureLoaded();
        QVERIFY(afterRestart.samePlace(u"delta noord", u"ECT Delta"));
    }

    // Pushing without a session must end without an error that stops the test and must leave no
    // row behind.
    void aliasesAreWrittenOnlyWhenSignedIn()
    {
        const Device anonymous = device({}, {});
        QCoro::waitFor(anonymous.sync->pushAlias(u"RWG"_s, {}, u"rwg-terminal"_s, {}, u"user"_s));
        QCOMPARE(scalar(u"SELECT count(*) FROM location_aliases"_s), u"0"_s);
    }

    // An alias pushed again merges into its row; its popularity counts each driver who pushed
    // it once.
    void aliasPushedAgainMergesIntoItsRow()
    {
        const Device phone = device(u"31612345678"_s, u"brenmoor"_s);
        QCoro::waitFor(phone.sync->pushAlias(u"RWG"_s, u"brenmoor"_s, u"rwg-terminal"_s,
                                             u"31612345678"_s, u"user"_s));
        // The blanks around the name are trimmed, so this push meets the row of the first. The
        // source changes to the latest one, "osm", but popularity stays at 1 because the driver is
        // the same.
        QCoro::waitFor(phone.sync->pushAlias(u" RWG "_s, u"brenmoor"_s, u"rwg-terminal"_s,
                                             u"31612345678"_s, u"osm"_s));
        QCOMPARE(scalar(u"SELECT count(*) FROM location_aliases"_s), u"1"_s);
        QCOMPARE(scalar(u"SELECT source || ' ' || popularity FROM location_aliases"_s), u"osm 1"_s);
        const Device other = device(u"31687654321"_s, u"brenmoor"_s);
        // A second driver raises popularity to 2, and the source follows this latest push back to
        // "user".
        QCoro::waitFor(other.sync->pushAlias(u"RWG"_s, u"brenmoor"_s, u"rwg-terminal"_s,
                                             u"31687654321"_s, u"user"_s));
        QCOMPARE(scalar(u"SELECT source || ' ' || popularity FROM location_aliases"_s),
                 u"user 2"_s);
    }

    void pullKeepsTheMostPopularNamesFirst()
    {
        // The less popular name of the place is inserted first, so the order checked below can't
        // simply be the order of insertion.
        exec(u"INSERT INTO location_aliases (alias_id, location_id, alias_name, popularity) VALUES "
             "('euromax_emx', 'euromax', 'EMX', 2), ('euromax_maasvlakte_2', 'euromax', "
             "'Maasvlakte 2', 9), ('rwg_rwg', 'rwg', 'RWG', 5)"_s);
        const Device phone = device(u"31612345678"_s, u"brenmoor"_s);
        QCoro::waitFor(phone.sync->pullIntoRegistry());
        // The place's own id leads, followed by the pulled names by popularity, 9 before 2.
        QCOMPARE(phone.root->locationAliases().aliasesFor(u"euromax"),
                 (QStringList{u"euromax"_s, u"Maasvlakte 2"_s, u"EMX"_s}));
        QVERIFY(phone.root->locationAliases().samePlace(u"EMX", u"Maasvlakte 2"));
        // "RWG" was pulled in the same run but belongs to another location, so it must not join
        // the group.
        QVERIFY(!phone.root->locationAliases().samePlace(u"EMX", u"RWG"));
    }

    void crossingLeavesItsSampleAndTheConfirmation()
    {
        const Device phone = device(u"31612345678"_s, u"brenmoor"_s);
        AppRoot &root = *phone.root;
        // Most of these are pointers into the device's root, so the device has to outlive the
        // whole flow.
        const LocationRefinementFlow::Services services{
            .backend = &root.dataSender(),
            .counters = LocationRefinementService(root.preferences(), root.clock()),
            .places = &root.places(),
            .rejectedPins = &root.rejectedPins(),
        };
        // Company, phone and role are written here in loose spelling on purpose of the check
        // below: " Brenmoor " is stored as "brenmoor", the phone as bare digits and "Entry" as
        // "entry".
        const LocationRefinementFlow::Crossing crossing{
            .companyId = u" Brenmoor "_s,
            .driverPhone = u"+31 6 1234 5678"_s,
            .event = {.direction = GateDirection::in,
                      .label = u"ECT Delta"_s,
                      .lat = 51.95,
                      .lng = 4.05,
                      .locationId = u"ect-delta"_s,
                      .gateId = u"ect-delta_entry"_s,
                      .gateRole = u"Entry"_s,
                      .speedMps = 3.5},
            .locationTypeCode = u"terminal"_s,
        };
        ConfirmingAsker asker;
        // Waiting for the whole flow means its rows can be read straight away, and it keeps the
        // asker alive while the flow may still use it.
        QCoro::waitFor(LocationRefinementFlow::afterCrossing(services, crossing, &asker));

        QCOMPARE(scalar(u"SELECT concat_ws(' ', location_id, gate_id, gate_role, driver_phone, "
                        "company_id, lat, lng, speed_mps, event_type) FROM terminal_samples"_s),
                 u"ect-delta ect-delta_entry entry 31612345678 brenmoor 51.95 4.05 3.5 IN"_s);
        // The asker's "confirm_ok" is stored as the action "confirm". The trigger is
        // "first_visit", as this device's own counters have seen no crossing before.
        QCOMPARE(scalar(u"SELECT concat_ws(' ', action, gate_id, trigger_type) "
                        "FROM terminal_point_confirmations"_s),
                 u"confirm ect-delta_entry first_visit"_s);
        // The confirmed crossing also leaves one terminal row for its place, in a table that
        // init() had emptied.
        QCOMPARE(scalar(u"SELECT count(*) FROM terminals WHERE location_id = 'ect-delta'"_s),
                 u"1"_s);
    }
};

// Needs only a core application, as nothing here opens a window.
QTEST_GUILESS_MAIN(TestPlaceServicesBackend)
#include "tst_place_services_backend.moc"
