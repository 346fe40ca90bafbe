/*
 * Runs the switch through the application root's data sender into a local backend, then reads the
 * live_status table to see what was really stored. initTestCase starts the backend, links two
 * companies, signs a planner in and builds the root, which the tests then share. No test clears
 * the table, so each uses a phone number of its own. The sender's queue must be empty at the end,
 * which shows that no write was put off.
 */
#include "core/app/app_root.h"
#include "core/company/driver_logistics_switch.h"
#include "local_backend.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The logistics switch against the local backend: the live-status rows it writes, and a company
// the signed-in planner's token does not name, which it leaves alone.
class TestLogisticsSwitchBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    // Declared after the backend and therefore destroyed before it, so the root is gone while the
    // backend object still exists.
    std::unique_ptr<AppRoot> m_root;

    // The driver's rows in live_status, as company/id/state/last action/name/truck, by id.
    [[nodiscard]] QString rowsOf(const QString &digits) const
    {
        // The pattern becomes '%31611400101', which finds the driver's own rows and also stubs
        // such as off:acme:31611400101. concat_ws skips nulls, and nullif turns an empty name or
        // plate into one, so a stub without them simply ends after the last action. With no rows
        // string_agg gives null, which comes back as an empty text.
        return m_backend->database()
            .scalar(u"SELECT string_agg(concat_ws('/', company_id, driver_phone, trip_state, "
                    "last_action, nullif(driver_name, ''), nullif(truck_plate, '')), ' ; ' "
                    "ORDER BY driver_phone) "
                    "FROM live_status WHERE driver_phone LIKE '%%1'"_s.arg(digits))
            .toString();
    }

    // Uses the root's sender, clock and endpoint, so it works only after initTestCase has built
    // the root, and the switch must not outlive it.
    [[nodiscard]] std::unique_ptr<DriverLogisticsSwitch> logistics() const
    {
        return std::make_unique<DriverLogisticsSwitch>(m_root->dataSender(), m_root->clock(),
                                                       LogisticsCompanies(m_root->endpoint()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"logistics_switch"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        // acme works for beta; gamma is named by the planner's account, never linked.
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO public.company_links "
            "(company_id, linked_company_id) VALUES ('acme', 'beta')"_s));
        // The sign-in comes after the link is stored, so the token can name beta. The account
        // lists gamma too, but no link stands behind it.
        const QString token
            = m_backend->signInNewUser(u"31611400001"_s, u"acme"_s, u"planner"_s, u"beta,gamma"_s);
        QVERIFY(!token.isEmpty());
        m_root = TestRoot{.backend = m_backend->rootUrl(),
                          .anonKey = m_backend->anonKey(),
                          .sessionToken = token}
                     .build();
    }

    void aMoveMidShiftWritesTheRows()
    {
        // The last_action column holds the action and the place joined by a bar, so the place can
        // be followed through the rows as well.
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO live_status (driver_phone, company_id, driver_name, trip_state, "
            "last_action, truck_plate, updated_at) VALUES ('31611400101', 'acme', 'Ivan', "
            "'withContainer', 'gateIn|Delta Terminal', 'AB-12-CD', now())"_s));

        // The this-> is needed: within its own initialiser the bare name would mean the new
        // variable and not the method.
        const auto logistics = this->logistics();
        const bool moved = QCoro::waitFor(logistics->switchLogistics({.phone = u"+31 611 400 101"_s,
                                                                      .fromCompany = u"ACME"_s,
                                                                      .toCompany = u"beta"_s,
                                                                      .midShift = true}));

        QVERIFY(moved);
        // The move gave no name, so Ivan comes from the stored row. Both of the driver's own rows
        // show the truck, the acme stub has the name but no truck, and the beta stub has neither.
        QCOMPARE(rowsOf(u"31611400101"_s),
                 u"beta/31611400101/withContainer/gateIn|Delta Terminal/Ivan/AB-12-CD ; "
                 "acme/31611400101/unavailable/gateIn|Delta Terminal/Ivan/AB-12-CD ; "
                 "acme/off:acme:31611400101/unavailable/gateIn|Delta Terminal/Ivan ; "
                 "beta/off:beta:31611400101/tripFinished/shiftStart"_s);
        QCOMPARE(m_root->dataSender().queue().count(), 0);
    }

    // The backend would refuse gamma's rows: nothing is written, nothing waits in the queue.
    void aCompanyNotVerifiedIsRefused()
    {
        const auto logistics = this->logistics();
        const bool moved = QCoro::waitFor(logistics->switchLogistics({.driverName = u"Olga"_s,
                                                                      .phone = u"31611400102"_s,
                                                                      .fromCompany = u"acme"_s,
                                                                      .toCompany = u"gamma"_s}));

        QVERIFY(!moved);
        // A null and an empty QString compare equal, so this holds when no row was found.
        QCOMPARE(rowsOf(u"31611400102"_s), QString());
        QCOMPARE(m_root->dataSender().queue().count(), 0);
    }

    void aShiftEndMarksTheDriverUnavailable()
    {
        const auto logistics = this->logistics();
        // acme is given as the home company and again in the list, and must not be written twice
        // for that; gamma is not in the token and is passed over.
        QCoro::waitFor(logistics->markUnavailableEverywhere(u"acme"_s, u"Petro"_s, u"31611400103"_s,
                                                            {u"beta"_s, u"gamma"_s, u"acme"_s}));

        // The driver had no row before, yet his own row in acme is written along with the stub.
        // beta gets the stub alone.
        QCOMPARE(rowsOf(u"31611400103"_s),
                 u"acme/31611400103/unavailable/shiftEnd/Petro ; "
                 "acme/off:acme:31611400103/unavailable/shiftEnd/Petro ; "
                 "beta/off:beta:31611400103/unavailable/shiftEnd/Petro"_s);
        QCOMPARE(m_root->dataSender().queue().count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLogisticsSwitchBackend)
#include "tst_logistics_switch_backend.moc"
