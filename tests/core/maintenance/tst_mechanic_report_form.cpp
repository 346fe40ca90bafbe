/*
 * Checks how a MechanicReportForm turns the truck and chassis lines into units, what it refuses,
 * and what it sends. Tests build a form with formOf(), set unit, severity or photos, and call
 * submit(); the form then uploads the photos, submits the report and writes an audit row, and
 * answers with the submitted or refused signal. The in-memory backend records these steps and can
 * be told to fail or delay them, while the virtual clock fixes the time of the opening event.
 */
#include "core/maintenance/mechanic_report_form.h"
#include "maintenance_test_records.h"
#include "memory_maintenance_sender.h"
#include "virtual_clock.h"

#include <QSignalSpy>
#include <QTest>

// Lets a unit travel through QTest columns and QFETCH. The macro has to stand outside any
// namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(MechanicReportUnit)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// 12:05 UTC; the clock starts here, so the opening event must read 2025-03-07T12:05:00.000Z.
const QDateTime reportFiledAt = MaintenanceTestRecords::filedAt;

} // namespace

// The driver's report to the mechanic: which units he may report on, what is refused before
// anything is sent, and what a report carries (its photos, opening event and audit row).
class TestMechanicReportForm : public QObject
{
    Q_OBJECT

    std::shared_ptr<VirtualClock> m_clock;
    // Records uploads, submissions and audit rows, and takes the failures a test wants through
    // failingPhotos, submitStores and submitPause.
    std::unique_ptr<MemoryMaintenanceSender> m_backend;

    // The rig lines are constructor arguments, so a form is made per test rather than in init().
    // It works on the backend and clock that init() created, signed in as the driver Petro.
    [[nodiscard]] std::unique_ptr<MechanicReportForm> formOf(const QString &truck,
                                                             const QString &chassis)
    {
        return std::make_unique<MechanicReportForm>(
            AuthSession(u"31611100001"_s, u"acme"_s, u"Petro"_s, {u"driver"_s}), truck, chassis,
            MechanicReportForm::Services{*m_backend, *m_clock});
    }

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_shared<VirtualClock>(reportFiledAt);
        m_backend = std::make_unique<MemoryMaintenanceSender>();
    }

    void theRigGivesTheUnitsToReportOn_data()
    {
        QTest::addColumn<QString>("truck");
        QTest::addColumn<QString>("chassis");
        QTest::addColumn<QList<MechanicReportUnit>>("units");
        // The label is the trimmed line and nothing more: a slash with no trailer number behind it
        // stays, as in "CH77 /".
        const MechanicReportUnit truck{u"BT1234AB / 17"_s, u"🚛 Трак"_s, u"truck"_s};
        const MechanicReportUnit chassis{u"CH77 /"_s, u"🛹 Шасі"_s, u"chassis"_s};
        QTest::newRow("both") << u" BT1234AB / 17 "_s << u"CH77 /"_s
                              << QList<MechanicReportUnit>{truck, chassis};
        // A line of just a slash and spaces counts as no unit, so the truck is left out of the
        // choice.
        QTest::newRow("chassis only")
            << u" / "_s << u"CH77 /"_s << QList<MechanicReportUnit>{chassis};
        // With no number at all the form still offers a truck with an empty label. The list thus
        // has a first entry to select, and submit() is left to refuse the missing number.
        QTest::newRow("neither") << u" / "_s << u"/"_s
                                 << QList<MechanicReportUnit>{{{}, u"🚛 Трак"_s, u"truck"_s}};
        QTest::newRow("empty lines")
            << QString() << QString() << QList<MechanicReportUnit>{{{}, u"🚛 Трак"_s, u"truck"_s}};
    }
    void theRigGivesTheUnitsToReportOn()
    {
        QFETCH(QString, truck);
        QFETCH(QString, chassis);
        QFETCH(QList<MechanicReportUnit>, units);
        const auto form = formOf(truck, chassis);
        QCOMPARE(form->units(), units);
        // The first unit is preselected, so a rig with a chassis only starts on the chassis
        // without a choice by the driver.
        QCOMPARE(form->unitType(), units.first().type);
        QCOMPARE(form->unitLabel(), units.first().label);
        QCOMPARE(form->severity(), MaintenanceSeverity::repairSoon);
    }

    void choosingTheChassisReportsIt()
    {
        const auto form = formOf(u"BT1234AB / 17"_s, u"CH77 / 3"_s);
        // The truck is preselected here, so this change has to carry the label along with the
        // type, both in the form and in what is sent.
        form->setUnitType(u"chassis"_s);
        QCOMPARE(form->unitLabel(), u"CH77 / 3"_s);
        form->submit(u"Light broken"_s);
        QTRY_COMPARE(m_backend->submitted.size(), 1);
        QCOMPARE(m_backend->submitted[0].unitType, u"chassis"_s);
        QCOMPARE(m_backend->submitted[0].unitLabel, u"CH77 / 3"_s);
    }

    void theSeverityGivesTheCategory_data()
    {
        QTest::addColumn<MaintenanceSeverity>("severity");
        QTest::addColumn<QString>("category");
        // Four severities give three categories: ok and remark are both a note, and the exact
        // severity still goes out beside it.
        QTest::newRow("ok") << MaintenanceSeverity::ok << u"note"_s;
        QTest::newRow("remark") << MaintenanceSeverity::remark << u"note"_s;
        QTest::newRow("repair soon") << MaintenanceSeverity::repairSoon << u"service"_s;
        QTest::newRow("critical") << MaintenanceSeverity::critical << u"breakdown"_s;
    }
    void theSeverityGivesTheCategory()
    {
        QFETCH(MaintenanceSeverity, severity);
        const auto form = formOf(u"BT1234AB / 17"_s, QString());
        form->setSeverity(severity);
        form->submit(u"Oil leak"_s);
        QTRY_COMPARE(m_backend->submitted.size(), 1);
        QTEST(m_backend->submitted[0].category, "category");
        QCOMPARE(m_backend->submitted[0].severity, MaintenanceSeverities::code(severity));
    }

    void blankInputIsRefusedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QString>("truck");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("notice");
        // The truck is valid in this row, so the refusal can come from the description alone;
        // spaces and a line break count as blank.
        QTest::newRow("spaces only")
            << u"BT1234AB / 17"_s << u"   \n "_s << u"Опишіть проблему або зауваження"_s;
        // Here the description is valid, but truck and chassis (always "/" in this test) hold no
        // number.
        QTest::newRow("no number")
            << u" / "_s << u"Light broken"_s
            << u"Немає номера обраної одиниці — спочатку вкажіть трак або шасі"_s;
    }
    void blankInputIsRefusedBeforeAnythingIsSent()
    {
        QFETCH(QString, truck);
        QFETCH(QString, description);
        const auto form = formOf(truck, u"/"_s);
        // A photo is waiting, so an empty upload list below proves that the refusal comes before
        // the first upload and not just before the report.
        form->addPhoto(u"/tmp/a.jpg"_s);
        QSignalSpy refused(form.get(), &MechanicReportForm::refused);
        form->submit(description);
        // Compared without waiting: the refusal must be signalled before submit() returns.
        QCOMPARE(refused.size(), 1);
        QTEST(refused[0][0].toString(), "notice");
        QVERIFY(!form->saving());
        QVERIFY(m_backend->uploadedPhotos.isEmpty());
        QVERIFY(m_backend->submitted.isEmpty());
    }

    // Photos go up in order; one that cannot be uploaded is left out of the report.
    void aStoredReportCarriesItsPhotosOpeningAndAuditRow()
    {
        const auto form = formOf(u"BT1234AB / 17"_s, QString());
        form->setSeverity(MaintenanceSeverity::critical);
        for (const QString &path : {u"/tmp/1.jpg"_s, u"/tmp/2.jpg"_s, u"/tmp/3.jpg"_s})
            form->addPhoto(path);
        // The middle photo fails, so the result shows both that the third is still tried and that
        // the order of the remaining links holds.
        m_backend->failingPhotos = {u"/tmp/2.jpg"_s};
        QSignalSpy submitted(form.get(), &MechanicReportForm::submitted);

        form->submit(u"  Brakes squeal  "_s);

        QTRY_COMPARE(submitted.size(), 1);
        // The backend lists attempts, the failed one included: three uploads here against two
        // links in the report.
        QCOMPARE(m_backend->uploadedPhotos,
                 (QStringList{u"/tmp/1.jpg"_s, u"/tmp/2.jpg"_s, u"/tmp/3.jpg"_s}));
        // value(0) gives an empty submission if nothing was recorded, so the comparisons fail
        // cleanly instead of indexing past the end; the const reference keeps the returned copy
        // alive.
        const DataSender::MaintenanceSubmission &report = m_backend->submitted.value(0);
        QCOMPARE(report.imageUrls,
                 (QStringList{u"https://photos.test/1.jpg"_s, u"https://photos.test/3.jpg"_s}));
        QCOMPARE(report.description, u"Brakes squeal"_s);
        QCOMPARE(report.companyId, u"acme"_s);
        QCOMPARE(report.driverName, u"Petro"_s);
        QCOMPARE(report.driverPhone, u"31611100001"_s);
        QCOMPARE(report.unitLabel, u"BT1234AB / 17"_s);
        QCOMPARE(report.unitType, u"truck"_s);
        // A new report starts with exactly one event, holding the trimmed description and the time
        // from the clock.
        QCOMPARE(report.history,
                 (QList<QJsonObject>{{{u"at"_s, u"2025-03-07T12:05:00.000Z"_s},
                                      {u"by"_s, u"31611100001"_s},
                                      {u"by_name"_s, u"Petro"_s},
                                      {u"action"_s, u"opened"_s},
                                      {u"severity"_s, u"critical"_s},
                                      {u"text"_s, u"Brakes squeal"_s}}}));
        // Needs no wait, as the audit row must already be written when submitted is signalled.
        QCOMPARE(m_backend->audits.size(), 1);
        const DataSender::AuditEvent &audit = m_backend->audits[0];
        QCOMPARE(audit.action, u"maintenance_report"_s);
        // The audit row of a new report names no target id; unit and severity in the details have
        // to identify it.
        QCOMPARE(audit.targetId, QString());
        QCOMPARE(audit.details,
                 (QJsonObject{{u"unit_type"_s, u"truck"_s},
                              {u"unit_label"_s, u"BT1234AB / 17"_s},
                              {u"severity"_s, u"critical"_s}}));
        QVERIFY(!form->saving());
    }

    // The form keeps what was entered, and a new attempt uploads every photo again.
    void aRefusedReportKeepsTheForm()
    {
        const auto form = formOf(u"BT1234AB / 17"_s, QString());
        form->addPhoto(u"/tmp/1.jpg"_s);
        // Uploads still work and the report alone is refused, so the failure comes after the photo
        // has gone up.
        m_backend->submitStores = false;
        QSignalSpy refused(form.get(), &MechanicReportForm::refused);
        QSignalSpy submitted(form.get(), &MechanicReportForm::submitted);

        form->submit(u"Brakes"_s);
        QTRY_COMPARE(refused.size(), 1);
        QCOMPARE(refused[0][0].toString(), u"Не вдалося зберегти звіт"_s);
        QVERIFY(m_backend->audits.isEmpty());
        QVERIFY(!form->saving());
        QCOMPARE(form->photos(), QStringList{u"/tmp/1.jpg"_s});

        // The same form is sent again with its photo still attached; only the backend's answer has
        // changed.
        m_backend->submitStores = true;
        form->submit(u"Brakes"_s);
        QTRY_COMPARE(submitted.size(), 1);
        QCOMPARE(m_backend->uploadedPhotos, (QStringList{u"/tmp/1.jpg"_s, u"/tmp/1.jpg"_s}));
    }

    // The report goes on to the backend; the page that is gone writes no audit row.
    void aFormGoneWhileSendingWritesNoAuditRow()
    {
        auto form = formOf(u"BT1234AB / 17"_s, QString());
        // The pause is counted on the test's own clock, so the submission stays pending until the
        // clock is advanced and no real time is spent.
        m_backend->submitClock = m_clock.get();
        m_backend->submitPause = 2s;
        form->submit(u"Brakes"_s);
        // saving() is already true when submit() returns, which is what lets the second call be
        // ignored.
        QVERIFY(form->saving());
        form->submit(u"Brakes"_s); // a second tap while saving sends nothing more
        // Destroys the form while its submission is pending, so whatever continues afterwards must
        // not touch it.
        form.reset();
        // Three seconds pass the pause of two, and the pending submission completes.
        m_clock->advance(3s);
        // One entry shows two things: the report outlived its form, and the second tap added none.
        QTRY_COMPARE(m_backend->submitted.size(), 1);
        // Gives a continuation that is still queued the chance to run, so that an audit row
        // written late would be seen by the next check.
        QCoreApplication::processEvents();
        QVERIFY(m_backend->audits.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMechanicReportForm)
#include "tst_mechanic_report_form.moc"
