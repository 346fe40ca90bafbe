/*
 * Takes one note through its whole life on a LocalBackend and checks it where it ends up: in the
 * notices, in the PDF, by SQL in the backend's database and in the company's list. initTestCase()
 * starts the backend once and both data rows share it, so each row signs in a driver phone of its
 * own and its stops do not mix with the other row's. The steps build on each other: the blank is
 * chosen before the note opens, the planning is applied before the save, and the save is done
 * before the list is read.
 */
#include "cmr_screen_steps.h"
#include "core/app/app_root.h"
#include "core/platform/notices.h"
#include "local_backend.h"
#include "pdf_tools.h"
#include "recording_share_sheet.h"
#include "screens/app/screen_factory.h"
#include "screens/cmr/cmr_capture_screen.h"
#include "screens/cmr/cmr_documents_list_screen.h"
#include "scripted_position_source.h"
#include "test_database.h"
#include "virtual_clock.h"
#include "window_harness.h"

#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The test leans on the container number, which has to reach the note, and on the two places,
// since the route check asks for more than one stop.
const QString backendPlanningText = u"TRANSPORTOPDRACHT 4711\n"
                                    "PICKING UP: ECT Delta Terminal\n"
                                    "UNLOADING: Venlo DC Noord\n"
                                    "Container: MSKU1234565\n"
                                    "Seal: 778899\n"
                                    "Goods: office chairs"_s;

} // namespace

// A driver fills a note on the local backend from start to end, as he would: a pasted planning
// text, the save without the red copy, the PDF and the note finished in the company's list.
class TestCmrCaptureBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    // Both rows write here; the PDF's name carries the note's cmrId, which keeps their files
    // apart.
    QTemporaryDir m_pdfFolder;

    [[nodiscard]] QString scalar(const QString &sql) const
    {
        QSqlQuery query(m_backend->database().connection());
        return query.exec(sql) && query.next() ? query.value(0).toString() : u"<none>"_s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // create() and start() put their reason here, and it becomes the message of a failed
        // check. The first check also keeps start() from being called on a null backend.
        QString why;
        m_backend = LocalBackend::create(u"cmr_capture"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        QVERIFY(m_pdfFolder.isValid());
    }

    // The answer to the red copy question sets the page count: 3 pages without it, 4 with it. The
    // second row combines the red copy with a share sheet that refuses.
    void aPastedPlanningSavedIsFinishedWithItsPdf_data()
    {
        QTest::addColumn<QString>("driverPhone");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("redCopyAnswer");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("notice");
        QTest::newRow("without the red copy")
            << u"31612348048"_s << true << u"noRed"_s << 3 << u"CMR збережено + PDF:\n"_s;
        // The note is saved with its PDF all the same; the user is told where the PDF lies, and
        // that it could not be handed out.
        QTest::newRow("the PDF cannot be handed out")
            << u"31612348049"_s << false << u"withRed"_s << 4
            << u"CMR збережено. PDF створено, але не вдалося відкрити:\n"_s;
    }
    void aPastedPlanningSavedIsFinishedWithItsPdf()
    {
        QFETCH(QString, driverPhone);
        QFETCH(bool, shared);
        QFETCH(QString, redCopyAnswer);
        QFETCH(int, pages);
        QFETCH(QString, notice);
        auto clock = std::make_shared<VirtualClock>(QDateTime::currentDateTime());
        auto positions = std::make_shared<ScriptedPositionSource>(*clock);
        // The note's start asks for a position; this answer carries none, so the note has to open
        // without one.
        positions->enqueueAnswer({std::nullopt});
        auto shareSheet = std::make_shared<RecordingShareSheet>();
        shareSheet->accept = shared;
        WindowHarness window(TestRoot{
            .backend = m_backend->rootUrl(),
            .anonKey = m_backend->anonKey(),
            .clock = clock,
            .positionSource = positions,
            .sessionToken = m_backend->signInNewUser(driverPhone, u"brenmoor"_s, u"driver"_s),
            .documentsFolder = m_pdfFolder.path(),
            .shareSheet = shareSheet});
        QVERIFY(window.show());
        // Gathers the notices in order, because the save's notice has to be found among them and
        // also be the last.
        QStringList notices;
        connect(&window.root().notices(), &Notices::posted, this,
                [&notices](const QString &text) { notices.append(text); });
        const AuthSession driver(driverPhone, u"brenmoor"_s, u"Dirk"_s, {u"driver"_s});

        auto *screen = window.push<CmrCaptureScreen>(window.screens().cmrCapture(driver, {}));
        QVERIFY(screen);
        QVERIFY(answerDialog(u"cmrBlankChoice"_s, u"blankBrenmoor"_s));
        QTRY_VERIFY_WITH_TIMEOUT(screen->controller().opened(), 20000);

        QTest::mouseClick(screen->planningButton(), Qt::LeftButton);
        QVERIFY(answerDialog(u"planningSource"_s, u"sourcePaste"_s));
        // The paste sheet's text field is reached through the keyboard focus: the cast stays null
        // until the focused widget is a QPlainTextEdit.
        QPlainTextEdit *pasted = nullptr;
        QVERIFY(QTest::qWaitFor([&pasted] {
            pasted = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget());
            return pasted != nullptr;
        }));
        pasted->setPlainText(backendPlanningText);
        QVERIFY(answerDialog(u"cmrPasteSheet"_s, u"confirm"_s));
        QTRY_COMPARE_WITH_TIMEOUT(screen->controller().document().rig.container.number,
                                  u"MSKU1234565"_s, 20000);
        QTRY_VERIFY(!screen->controller().loading());
        // The note's places join the driver's route one after the other, each once.
        QTRY_COMPARE_WITH_TIMEOUT(
            scalar(u"SELECT count(*) > 1 AND count(*) = count(DISTINCT sort_order) AND "
                   "count(*) = count(DISTINCT location_name) FROM planned_stops "
                   "WHERE driver_phone = '%1'"_s.arg(driverPhone)),
            u"true"_s, 20000);
        // Read from the open note before the save; the PDF's name, the database row and the list
        // entry are all looked up by it.
        const QString cmrId = screen->controller().document().cmrId;

        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QVERIFY(answerDialog(u"cmrRedCopy"_s, redCopyAnswer));
        // The sheet records the request also in the row where it refuses, so this wait ends in
        // both.
        QTRY_COMPARE_WITH_TIMEOUT(shareSheet->shared.size(), 1, 20000);
        const QString pdf = shareSheet->shared.first().first;
        QCOMPARE(pdf, m_pdfFolder.filePath(u"CMR/cmr_"_s + cmrId + u".pdf"_s));
        // The word boundary after the number keeps an expected 3 from matching a count such as 30.
        QVERIFY(PdfTools::poppler(u"pdfinfo"_s, {pdf})
                    .contains(QRegularExpression(u"Pages:\\s+%1\\b"_s.arg(pages))));
        const QString told = notice + QDir::toNativeSeparators(pdf);
        QTRY_VERIFY2(notices.contains(told), qPrintable(notices.join(u" | "_s)));
        QCOMPARE(notices.last(), told);
        QCOMPARE(scalar(u"SELECT status FROM cmr_documents WHERE cmr_id = '%1' AND "
                        "container_number = 'MSKU1234565'"_s.arg(cmrId)),
                 u"finished"_s);

        auto *list = window.push<CmrDocumentsListScreen>(window.screens().cmrDocuments(driver));
        QVERIFY(list);
        QTRY_VERIFY_WITH_TIMEOUT(list->records()->count() > 0, 20000);
        QStringList finished;
        // Counting the matching rows catches a note listed twice as well as one that is missing.
        for (int row = 0; row < list->records()->count(); ++row) {
            const QString text = list->records()->item(row)->text();
            if (text.startsWith(u"✅ MSKU1234565"_s) && text.contains(cmrId))
                finished << text;
        }
        QCOMPARE(finished.size(), 1);
        QVERIFY(finished.first().contains(u"Готова · Рейс "_s));
    }
};

QTEST_MAIN(TestCmrCaptureBackend)
#include "tst_cmr_capture_backend.moc"
