/*
 * Runs CMR saving, submission and route exchange against one backend that is started once and
 * shared by the whole class, along with its database and two session tokens. A test builds a
 * device from a token, hands that device's sender to the class under test, and waits for each
 * coroutine to finish before it checks the result. Results are checked through the same API or by
 * reading the tables with SQL. Because the database outlives a single test, each test first
 * empties the documents or the stops and terminals it works on.
 */
#include "cmr_test_notes.h"
#include "core/cmr/cmr_cloud_store.h"
#include "core/cmr/cmr_controller.h"
#include "core/cmr/cmr_draft_store.h"
#include "core/cmr/cmr_field_accessor.h"
#include "core/cmr/cmr_photo_text_reader.h"
#include "core/cmr/cmr_route_bridge.h"
#include "core/cmr/cmr_route_places.h"
#include "fake_cmr_backend.h"
#include "local_backend.h"
#include "read_value.h"
#include "scripted_position_source.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using CmrTestNotes::at;
using CmrTestNotes::driverPhone;

namespace {

// The creator of the planned stops, kept apart from driverPhone, whose route they belong to.
const QString plannerPhone = u"31600000002"_s;
// The same day as the note's capture and the 09:30 stop, passed in so that the expected itinerary
// does not rest on the real date.
const QDate today(2026, 5, 12);

// Fills the photo reader the controller's constructor asks for, answering each request with a
// default Reading.
class NoPhotoText final : public QObject, public CmrPhotoTextReader
{
public:
    Guarded<Reading> readText(QString) override { co_return Reading{}; }
};

} // namespace

// CMR notes against the local backend over a real PostgreSQL, signed in as the company's driver
// and planner: cloud copies saved, listed, continued on another device and deleted; a finished
// note submitted; the note's places sent to the route and back without duplicates.
class TestCmrBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    // Both tokens stay empty until initTestCase has signed the users in, so device() is of use
    // only after that.
    QString m_driverToken;
    QString m_plannerToken;

    // Each call builds a separate root, so two calls with one token stand for two devices of the
    // same user. The caller owns the root and must keep it alive while using references taken from
    // it, such as dataSender().
    [[nodiscard]] std::unique_ptr<AppRoot> device(const QString &token) const
    {
        return TestRoot{
            .backend = m_backend->rootUrl(), .anonKey = m_backend->anonKey(), .sessionToken = token}
            .build();
    }
    [[nodiscard]] QString scalar(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        return query.exec(sql) && query.next() ? query.value(0).toString() : u"<none>"_s;
    }
    void exec(const QString &sql) const
    {
        // QVERIFY2 returns from this helper only: a failed statement marks the test as failed and
        // prints the SQL with the database's error, but the calling test runs on.
        QSqlQuery query(m_backend->database().connection());
        QVERIFY2(query.exec(sql), qPrintable(sql + u": "_s + query.lastError().text()));
    }
    // The container number is in lower case on purpose: the tests expect MSKU1234565 back, which
    // shows that it is normalised on the way to the backend.
    static CmrDocument note()
    {
        CmrDocument note = CmrTestNotes::note();
        note.rig.container.number = u"msku1234565"_s;
        note.sender = u"Sitra Logistics BV"_s;
        return note;
    }

private Q_SLOTS:
    // QtTest calls this before the test functions and skips them if it fails. The backend has to
    // be started before the users can sign in.
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"cmr"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        m_driverToken = m_backend->signInNewUser(driverPhone, u"brenmoor"_s, u"driver"_s);
        m_plannerToken = m_backend->signInNewUser(plannerPhone, u"brenmoor"_s, u"planner"_s);
        QVERIFY(!m_driverToken.isEmpty());
        QVERIFY(!m_plannerToken.isEmpty());
    }

    void cloudCopiesRoundTrip()
    {
        exec(u"DELETE FROM cmr_documents"_s);
        const auto phoneA = device(m_driverToken);
        CmrDraftStore draftsA(phoneA->preferences(), phoneA->clock());
        CmrCloudStore cloudA(phoneA->dataSender(), draftsA, phoneA->clock());
        auto saving = cloudA.save(CmrBlankKind::iruClassic, note(), QString());
        QVERIFY(QCoro::waitFor(saving));

        auto listing = cloudA.listCompany(u"brenmoor"_s);
        const QList<CmrCloudRecord> listed = readValue(std::move(listing));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].containerNumber, u"MSKU1234565"_s);
        // The key comes from the note's own id, here cmr:1778572800000. The deletion further down
        // gets its key from resolveTripKey for the same note.
        QCOMPARE(listed[0].tripId, u"cmr:"_s + note().cmrId);
        QCOMPARE(listed[0].status, CmrDocStatus::draft);
        QCOMPARE(listed[0].driverPhone, driverPhone);
        QCOMPARE(listed[0].document.sender, u"Sitra Logistics BV"_s);

        // The same driver on another device continues the note, which it keeps from now on.
        const auto phoneB = device(m_driverToken);
        CmrDraftStore draftsB(phoneB->preferences(), phoneB->clock());
        CmrCloudStore cloudB(phoneB->dataSender(), draftsB, phoneB->clock());
        auto loading = cloudB.loadForDriver(u"brenmoor"_s, u"MSKU1234565"_s, driverPhone, {});
        const std::optional<CmrDraftRecord> continued = readValue(std::move(loading));
        QVERIFY(continued);
        QCOMPARE(continued->blankKind, CmrBlankKind::iruClassic);
        QCOMPARE(continued->document.sender, u"Sitra Logistics BV"_s);
        QCOMPARE(draftsB.load(driverPhone)->document.cmrId, note().cmrId);

        // Deleted through the second device and listed again through the first, so the empty list
        // shows that the shared copy is gone.
        auto deleting = cloudB.deleteForKeys(u"brenmoor"_s, u"MSKU1234565"_s,
                                             CmrCloudRecord::resolveTripKey(note()));
        QVERIFY(QCoro::waitFor(deleting));
        auto relisting = cloudA.listCompany(u"brenmoor"_s);
        QVERIFY(readValue(std::move(relisting)).isEmpty());
        // Another company sees none of it.
        auto others = cloudA.listCompany(u"otherco"_s);
        QVERIFY(readValue(std::move(others)).isEmpty());
    }

    void finishedNoteIsStoredAndLogged()
    {
        exec(u"DELETE FROM cmr_documents"_s);
        const auto phone = device(m_driverToken);
        // Time and position are scripted, and the vehicle lookup knows no units; of the
        // controller's collaborators, only the data sender reaches the backend.
        VirtualClock clock(at(5, 12, 12, 0));
        ScriptedPositionSource positions(clock);
        FakeVehicleLookup vehicles;
        NoPhotoText photoText;
        CmrController controller(phone->dataSender(), vehicles, photoText, positions, clock);
        auto submitting = controller.submit(note(), CmrBlankKind::brenmoor);
        const CmrController::Submission submission = QCoro::waitFor(submitting);
        QVERIFY(submission.stored);
        QVERIFY(submission.logged);
        // Joining the two columns checks status and normalised number in one comparison; scalar()
        // reads one row, which is enough after the table was emptied.
        QCOMPARE(scalar(u"SELECT status || ' ' || container_number FROM cmr_documents"_s),
                 u"finished MSKU1234565"_s);
        // The count spans the whole logs table, so it holds only while no other test here logs a
        // CMR_DOCUMENT event.
        QCOMPARE(scalar(u"SELECT count(*) FROM logs WHERE event_type = 'CMR_DOCUMENT'"_s), u"1"_s);
    }

    void placesGoToTheRouteOnce()
    {
        exec(u"DELETE FROM planned_stops"_s);
        exec(u"DELETE FROM terminals"_s);
        // The terminal that the text "Euromax" is matched to later: the stop takes its location_id
        // and its full name.
        exec(u"INSERT INTO terminals (gate_id, location_id, location_name, gate_role, coordinates)"
             " VALUES ('emx-in', 'euromax', 'Euromax Terminal', 'entry', '51.95, 4.05')"_s);
        const auto office = device(m_plannerToken);
        QueuedDataSender &backend = office->dataSender();
        RoutesBackend::NewPlannedStop first;
        first.companyId = u"brenmoor"_s;
        first.createdBy = plannerPhone;
        first.driverPhone = driverPhone;
        first.locationName = u"ECT Delta"_s;
        first.locationId = u"ect-delta"_s;
        first.sortOrder = 1;
        first.scheduledAt = at(5, 12, 9, 30);
        QVERIFY(QCoro::waitFor(backend.addPlannedStop(first)));

        // Fetches the stops anew on each call, so the second use also sees the stop that a push
        // has added in between.
        const auto stopsOfTheDriver = [&] {
            auto fetching = backend.fetchPlannedStops(u"brenmoor"_s, driverPhone);
            return readValue(std::move(fetching));
        };
        CmrRoutePlaces routePlaces(backend, office->places());
        const CmrRoutePlaces::Route route{u"brenmoor"_s, plannerPhone, driverPhone};
        const auto push = [&](const CmrDocument &document) {
            auto pushing = routePlaces.pushToRoute(document, route);
            return QCoro::waitFor(pushing);
        };

        // The route into the note: its itinerary line carries the stop's time.
        CmrDocument routed
            = CmrRouteBridge::applyRouteToDocument(note(), stopsOfTheDriver(), today);
        QCOMPARE(routed.specialAgreements, u"Route / Маршрут:\n1. ECT Delta · 09:30"_s);
        CmrRoutePlaces::Outcome outcome = push(routed);
        // placeCount and addedCount are separate figures: the note yields two places, yet the
        // route gains no stop.
        QCOMPARE(outcome.placeCount, 2);
        QCOMPARE(outcome.addedCount, 0);

        // A new place of delivery goes to the route once, under its gate's place.
        routed = CmrFieldAccessor::write(routed, CmrFieldId::placeOfDelivery, u"Euromax"_s);
        // Pushing the same note twice must add one stop and then none, which makes a repeated push
        // harmless to the route.
        QCOMPARE(push(routed).addedCount, 1);
        QCOMPARE(push(routed).addedCount, 0);
        // Sorting inside string_agg fixes the order of the joined text, which SQL otherwise leaves
        // open.
        QCOMPARE(scalar(u"SELECT string_agg(location_id || '=' || location_name, ', ' ORDER BY "
                        "location_id) FROM planned_stops"_s),
                 u"ect-delta=ECT Delta, euromax=Euromax Terminal"_s);

        // And back: the whole route in the note, and nothing new for the route.
        routed = CmrRouteBridge::applyRouteToDocument(routed, stopsOfTheDriver(), today, true);
        // The leading ". " ties the name to a numbered itinerary line without fixing which number
        // it has.
        QVERIFY(routed.specialAgreements.contains(u". Euromax Terminal"_s));
        QCOMPARE(push(routed).addedCount, 0);
        QCOMPARE(scalar(u"SELECT count(*) FROM planned_stops"_s), u"2"_s);
    }
};

QTEST_GUILESS_MAIN(TestCmrBackend)
#include "tst_cmr_backend.moc"
