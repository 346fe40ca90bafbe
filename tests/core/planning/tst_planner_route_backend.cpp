/*
 * Runs PlannerRouteController against a local backend that lives for the whole class, while the
 * clock, application root, drag bus and panel are built anew for each test. A test chooses a
 * driver, acts on the panel, takes the resulting notice and waits for settled() before it compares
 * the panel's list with the planned_stops rows. Reading both sides matters because the panel may
 * keep showing older data on purpose. Periodic work is triggered by advancing the virtual clock,
 * whereas network waits use real time.
 */
#include "core/l10n/translation.h"
#include "core/places/gate_loader.h"
#include "core/places/terminal_suggestions_service.h"
#include "core/planning/planner_route_controller.h"
#include "core/platform/desktop_drag_bus.h"
#include "local_backend.h"
#include "network_settled.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Phones are stored as digits without a plus, while the notices show them with one.
const QString plannerPhone = u"31600000052"_s;
const QString driverPhone = u"31612345052"_s;
const QString otherDriverPhone = u"31612345053"_s;

} // namespace

// The planner's route panel against the local backend over a real PostgreSQL: each action
// writes the driver's planned_stops rows, the batch numbers its stops after the highest order
// saved, and a silent reload redraws only when ids or names changed.
class TestPlannerRouteBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    QString m_plannerToken;
    // The root, the bus and the panel get this same clock, so one advance moves time for all
    // three.
    std::shared_ptr<VirtualClock> m_clock;
    std::unique_ptr<AppRoot> m_root;
    // Optional, so that each test can install the translation anew and drop it before the root it
    // came from.
    std::optional<Translation::Installation> m_translation;
    QTemporaryDir m_dragFolder;
    std::unique_ptr<DesktopDragBus> m_bus;
    std::unique_ptr<PlannerRouteController> m_panel;

    // Joins the first column of each row with " | ". A failing query returns the database's error
    // text instead, so the comparison in the test shows the reason.
    [[nodiscard]] QString rows(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        if (!query.exec(sql))
            return query.lastError().text();
        QStringList values;
        while (query.next())
            values.append(query.value(0).toString());
        return values.join(u" | "_s);
    }
    // QVERIFY2 returns from this helper alone: on an error the test is marked failed, but the
    // calling function continues.
    void exec(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        QVERIFY2(query.exec(sql), qPrintable(sql + u": "_s + query.lastError().text()));
    }
    // The driver's open stops, in order, as "order name [type]".
    [[nodiscard]] QString queue() const
    {
        return rows(u"SELECT sort_order || ' ' || location_name || ' [' || location_type || ']' "
                    "FROM planned_stops WHERE driver_phone = '"_s
                    + driverPhone + u"' AND status <> 'done' ORDER BY sort_order, id"_s);
    }
    // Waits until the local backend answered every request and the panel is neither saving nor
    // loading.
    [[nodiscard]] bool settled() const
    {
        // The network is awaited first and the panel's flags second. The 30000 ms are real time
        // and do not depend on the virtual clock.
        return networkSettles(*m_root)
            && QTest::qWaitFor([this] { return !m_panel->busy() && !m_panel->loading(); }, 30000);
    }
    // Takes the oldest notice not yet read, waiting only if there is none. After a timeout it
    // returns a default notice, so the caller's comparison can fail without reading from an empty
    // list. Taking the notice out lets a later isEmpty() prove that nothing more was announced.
    [[nodiscard]] PlannerRouteNotice nextNotice(QSignalSpy &notices) const
    {
        if (notices.isEmpty() && !notices.wait(30000))
            return {};
        return notices.takeFirst().at(0).value<PlannerRouteNotice>();
    }
    // What the panel shows, as opposed to queue(), which reads what the database holds.
    [[nodiscard]] QStringList shownNames() const
    {
        QStringList names;
        for (const PlannedStop &stop : m_panel->stops())
            names.append(stop.locationName);
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The spies keep signal arguments as QVariant, and nextNotice() converts them back to this
        // type.
        qRegisterMetaType<PlannerRouteNotice>();
        QString why;
        m_backend = LocalBackend::create(u"planner_route"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        // Only the planner's token is kept. The two drivers are signed in just so that they exist
        // in the company.
        m_plannerToken = m_backend->signInNewUser(plannerPhone, u"acme"_s, u"planner"_s);
        QVERIFY(!m_plannerToken.isEmpty());
        QVERIFY(!m_backend->signInNewUser(driverPhone, u"acme"_s, u"driver"_s).isEmpty());
        QVERIFY(!m_backend->signInNewUser(otherDriverPhone, u"acme"_s, u"driver"_s).isEmpty());
        QVERIFY(m_dragFolder.isValid());
    }

    void init()
    {
        // The database outlives the single test, so stops left by the previous one are removed
        // before the new panel can read them.
        exec(u"DELETE FROM planned_stops"_s);
        m_clock = std::make_shared<VirtualClock>();
        m_root = TestRoot{.backend = m_backend->rootUrl(),
                          .anonKey = m_backend->anonKey(),
                          .clock = m_clock,
                          .sessionToken = m_plannerToken}
                     .build();
        m_translation.emplace(m_root->translation());
        m_bus = std::make_unique<DesktopDragBus>(m_dragFolder.path(), *m_clock);
        // The drag folder is shared by all tests, and a place published earlier must not appear as
        // waiting in this one.
        m_bus->clear();
        m_panel = std::make_unique<PlannerRouteController>(
            AuthSession(plannerPhone, u"acme"_s, u"Olga"_s, {u"planner"_s}),
            PlannerRouteController::Services{m_root->dataSender(), m_root->places(),
                                             m_root->placeSuggestions(), *m_bus, *m_clock});
        // The first load is finished before the test body runs, so later waits and spies see only
        // what the test itself causes.
        m_panel->start();
        QVERIFY(settled());
    }

    void cleanup()
    {
        // The panel goes first because it was given services of the root, then the translation,
        // and the root last.
        m_panel.reset();
        m_translation.reset();
        m_root.reset();
    }

    void theCompanysDriversAreOffered()
    {
        QList<QString> phones;
        for (const PlannerDriver &driver : m_panel->drivers())
            phones.append(driver.phone);
        // The planner belongs to the same company but is not offered as a driver.
        QCOMPARE(phones, (QList<QString>{driverPhone, otherDriverPhone}));
        QVERIFY(!m_panel->hasDriver());
        QVERIFY(!m_panel->canUndo());
    }

    void oneStopIsWrittenAndTheSamePlaceTwiceInARowRefused()
    {
        // A leading plus is accepted here, yet the row is saved under the bare digits, as queue()
        // finds it by driverPhone.
        m_panel->chooseDriver(u"+"_s + driverPhone);
        QVERIFY(settled());
        QSignalSpy notices(m_panel.get(), &PlannerRouteController::notice);
        QSignalSpy added(m_panel.get(), &PlannerRouteController::stopAdded);

        m_panel->setLocationType(LocationType::carWash);
        // The spaces around the name are dropped before saving, and the notice shows the trimmed
        // name.
        m_panel->addStop(u"  Delta Terminal  "_s);
        QCOMPARE(nextNotice(notices).text, u"✅ «Delta Terminal» додано для +"_s + driverPhone);
        QVERIFY(settled());
        QCOMPARE(added.size(), 1);
        QCOMPARE(queue(), u"1 Delta Terminal [car_wash]"_s);
        // The location id comes from the name: "Delta Terminal" becomes "delta-terminal". The
        // planner is recorded as the creator.
        QCOMPARE(rows(u"SELECT company_id || ' ' || created_by || ' ' || location_id || ' ' || "
                      "status FROM planned_stops"_s),
                 u"acme "_s + plannerPhone + u" delta-terminal pending"_s);
        QCOMPARE(shownNames(), QStringList{u"Delta Terminal"_s});

        // The comparison with the last stop ignores case, so this counts as the same place even
        // though the type is unchanged and the spelling differs.
        m_panel->addStop(u"delta terminal"_s);
        const PlannerRouteNotice refused = nextNotice(notices);
        QCOMPARE(refused.tone, PlannerRouteNotice::Tone::warning);
        QCOMPARE(
            refused.text,
            u"⚠️ «delta terminal» уже остання — не двічі підряд"_s);
        // The refusal leaves the table as it was.
        QCOMPARE(queue(), u"1 Delta Terminal [car_wash]"_s);

        m_panel->setLocationType(LocationType::terminal);
        m_panel->addStop(u"Nippon"_s);
        QCOMPARE(nextNotice(notices).tone, PlannerRouteNotice::Tone::success);
        QVERIFY(settled());
        // The same place with another stop in between is accepted.
        m_panel->addStop(u"Delta Terminal"_s);
        QCOMPARE(nextNotice(notices).tone, PlannerRouteNotice::Tone::success);
        QVERIFY(settled());
        QCOMPARE(queue(),
                 u"1 Delta Terminal [car_wash] | 2 Nippon [terminal] | "
                 "3 Delta Terminal [terminal]"_s);
    }

    // The batch numbers its stops after the highest order saved: after removals the count of
    // the queue is below it, and stops numbered by the count would come first.
    void aBatchFollowsTheHighestSavedOrder()
    {
        // Two stops are saved with orders 1 and 5. Numbering by count would give 3 and 4, both
        // ahead of Yard E; numbering from the highest gives 6 and 7.
        exec(u"INSERT INTO planned_stops (company_id, driver_phone, location_name, location_id, "
             "location_type, sort_order, status) VALUES "
             "('acme', '"_s
             + driverPhone
             + u"', 'Yard A', 'yard-a', 'terminal', 1, 'pending'), "
               "('acme', '"_s
             + driverPhone + u"', 'Yard E', 'yard-e', 'terminal', 5, 'pending')"_s);
        m_panel->chooseDriver(driverPhone);
        QVERIFY(settled());
        QCOMPARE(shownNames(), (QStringList{u"Yard A"_s, u"Yard E"_s}));
        QSignalSpy notices(m_panel.get(), &PlannerRouteController::notice);
        const QDateTime at(QDate(2026, 1, 6), QTime(7, 40));

        // The second entry names no type and is saved as a terminal.
        m_panel->addBatchStops({{.name = u"Nippon"_s, .type = LocationType::fuel},
                                {.name = u"RWG"_s, .scheduledAt = at}});
        const PlannerRouteNotice done = nextNotice(notices);
        QCOMPARE(done.text, u"✅ Додано 2 точок для +"_s + driverPhone);
        QVERIFY(settled());
        QCOMPARE(queue(),
                 u"1 Yard A [terminal] | 5 Yard E [terminal] | 6 Nippon [fuel] | "
                 "7 RWG [terminal]"_s);
        // The comparison happens in the database between two instants, so the time zone in which
        // the column would be printed has no effect.
        QCOMPARE(rows(u"SELECT scheduled_at = '"_s + at.toUTC().toString(Qt::ISODate)
                      + u"'::timestamptz FROM planned_stops WHERE location_name = 'RWG'"_s),
                 u"true"_s);
        QCOMPARE(shownNames().last(), u"RWG"_s);
    }

    void aRepeatInTheBatchIsSkipped()
    {
        m_panel->chooseDriver(driverPhone);
        QVERIFY(settled());
        QSignalSpy notices(m_panel.get(), &PlannerRouteController::notice);
        // The second Nippon repeats the entry just before it and is left out. It uses up no number
        // either, so Delta gets order 2, not 3.
        m_panel->addBatchStops(
            {{.name = u"Nippon"_s}, {.name = u"Nippon"_s}, {.name = u"Delta"_s}});
        const PlannerRouteNotice partly = nextNotice(notices);
        // A partly saved batch still counts as a success, although its text starts with a warning
        // sign.
        QCOMPARE(partly.tone, PlannerRouteNotice::Tone::success);
        QCOMPARE(
            partly.text,
            u"⚠️ Збережено 2 з 3 (перевірте Supabase SQL 032 для часу)"_s);
        QVERIFY(settled());
        QCOMPARE(queue(), u"1 Nippon [terminal] | 2 Delta [terminal]"_s);
    }

    void undoRemovesTheHighestOrderAndRemoveTheChosenStop()
    {
        // Inserted in the order 9, 2, 4, so neither the first nor the last row written is the
        // highest. The arrived stop is still open and stays in the queue.
        exec(u"INSERT INTO planned_stops (company_id, driver_phone, location_name, location_id, "
             "location_type, sort_order, status) VALUES "
             "('acme', '"_s
             + driverPhone
             + u"', 'Last', 'last', 'terminal', 9, 'pending'), "
               "('acme', '"_s
             + driverPhone
             + u"', 'First', 'first', 'terminal', 2, 'arrived'), "
               "('acme', '"_s
             + driverPhone + u"', 'Middle', 'middle', 'terminal', 4, 'pending')"_s);
        m_panel->chooseDriver(driverPhone);
        QVERIFY(settled());
        QVERIFY(m_panel->canUndo());
        QSignalSpy notices(m_panel.get(), &PlannerRouteController::notice);

        // Removes Last, which has order 9, although it was inserted first.
        m_panel->undoLastStop();
        const PlannerRouteNotice undone = nextNotice(notices);
        QCOMPARE(undone.tone, PlannerRouteNotice::Tone::warning);
        QCOMPARE(undone.text, u"↩ Прибрано: Last"_s);
        QVERIFY(settled());
        QCOMPARE(queue(), u"2 First [terminal] | 4 Middle [terminal]"_s);

        // After the undo the first stop shown is First with order 2. The stop is addressed by its
        // id, not by its position.
        m_panel->removeStop(m_panel->stops().first().id);
        // A removal of a chosen stop sends no notice, so the test waits for the shown list to
        // change.
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(), QStringList{u"Middle"_s}, 30000);
        // The remaining stop keeps order 4; removing does not renumber the queue.
        QCOMPARE(queue(), u"4 Middle [terminal]"_s);
        QVERIFY(notices.isEmpty());
    }

    // A status change alone does not redraw on the periodic reload; one the planner asks for
    // does.
    void aSilentReloadRedrawsOnlyNewIdsOrNames()
    {
        exec(u"INSERT INTO planned_stops (company_id, driver_phone, location_name, location_id, "
             "location_type, sort_order, status) VALUES "
             "('acme', '"_s
             + driverPhone + u"', 'Delta', 'delta', 'terminal', 1, 'pending')"_s);
        m_panel->chooseDriver(driverPhone);
        QVERIFY(settled());
        QCOMPARE(m_panel->stopSubtitle(m_panel->stops().first()), u"Далі · delta"_s);
        // Changed by SQL behind the panel's back, so only a reload can bring the new status in.
        exec(u"UPDATE planned_stops SET status = 'arrived'"_s);

        QSignalSpy changes(m_panel.get(), &PlannerRouteController::changed);
        // Reaches the periodic reload without real waiting.
        m_clock->advance(PlannerRouteController::stopReloadInterval);
        QVERIFY(settled());
        // The panel keeps the old list itself, not merely withholding the signal: its stop still
        // says pending while the table says arrived.
        QCOMPARE(m_panel->stops().first().status, u"pending"_s);
        QVERIFY(changes.isEmpty());

        m_panel->reloadStops();
        QVERIFY(settled());
        QCOMPARE(m_panel->stopSubtitle(m_panel->stops().first()), u"📍 На локації · delta"_s);
    }

    void aDraggedPlaceWaitsUntilAddedToTheChosenDriver()
    {
        // Published straight to the bus, in place of a drag from another window. The panel notices
        // it only at its next drag check.
        m_bus->publish(u"Terminal Noord"_s, {}, {}, u"cmr"_s);
        m_clock->advance(PlannerRouteController::dragCheckInterval);
        QCOMPARE(m_panel->waitingPlace(), std::optional(u"Terminal Noord"_s));
        QSignalSpy notices(m_panel.get(), &PlannerRouteController::notice);

        m_panel->addWaitingPlace();
        QCOMPARE(nextNotice(notices).text, u"Спочатку оберіть водія"_s);
        // Without a driver the place is not consumed, so the planner can choose one and try again.
        QVERIFY(m_bus->peek());

        m_panel->chooseDriver(driverPhone);
        QVERIFY(settled());
        m_panel->addWaitingPlace();
        QCOMPARE(nextNotice(notices).text,
                 u"✅ З іншого вікна: «Terminal Noord» → +"_s + driverPhone);
        QVERIFY(settled());
        // Once the stop is saved, the place leaves both the bus and the panel, so it cannot be
        // added a second time.
        QVERIFY(!m_bus->peek());
        QVERIFY(!m_panel->waitingPlace());
        QCOMPARE(queue(), u"1 Terminal Noord [terminal]"_s);
    }
};

QTEST_GUILESS_MAIN(TestPlannerRouteBackend)
#include "tst_planner_route_backend.moc"
