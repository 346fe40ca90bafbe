/*
 * Works the capture screen, its blank, its dialogs and the screens around it with mouse, key,
 * wheel and drop events, over scripted backends and a virtual clock. init() gives each test a
 * plain window; a test that needs its own backend, viewer or clock replaces that window, through
 * showWindowOver() or by hand. openNewNote() and openNoteAfterPickup() lead to the capture screen
 * and give null when a step on the way fails, so a test checks the result before using it.
 * Whatever asks for a position needs an answer queued beforehand, or time moved past its limit.
 */
#include "cmr_screen_steps.h"
#include "core/app/app_root.h"
#include "core/cmr/cmr_draft_store.h"
#include "core/cmr/cmr_field_accessor.h"
#include "core/cmr/cmr_terminal_times_store.h"
#include "core/cmr/cmr_visit_sections.h"
#include "core/driver/driver_screen_controller.h"
#include "core/driver/driver_state_storage.h"
#include "core/driver/shift_flow.h"
#include "core/platform/desktop_drag_bus.h"
#include "core/platform/notices.h"
#include "core/trips/trip_session_storage.h"
#include "memory_chat_sender.h"
#include "memory_route_backend.h"
#include "pdf_tools.h"
#include "recorded_drive.h"
#include "recording_url_launcher.h"
#include "screens/app/app_shell.h"
#include "screens/app/screen_factory.h"
#include "screens/cmr/cmr_blank_form.h"
#include "screens/cmr/cmr_capture_screen.h"
#include "screens/cmr/cmr_documents_list_screen.h"
#include "screens/cmr/cmr_notice_wording.h"
#include "screens/cmr/cmr_value_conflict_dialog.h"
#include "screens/desktop/desk_module_screens.h"
#include "screens/driver/driver_screen.h"
#include "screens/driver_widgets/cmr_container_handoff_dialog.h"
#include "screens/driver_widgets/container_pickup_dialog.h"
#include "screens/driver_widgets/firm_chooser_dialog.h"
#include "screens/driver_widgets/manual_gate_dialog.h"
#include "screens/driver_widgets/planned_route_sheet.h"
#include "screens/places/db_suggest_list.h"
#include "screens/workspace/draggable_icon_grid.h"
#include "screens/workspace/driver_workspace_section.h"
#include "screens/workspace/menu_or_drag_tile.h"
#include "screens/workspace/workspace_icon_grid.h"
#include "scripted_data_sender.h"
#include "scripted_position_source.h"
#include "virtual_clock.h"
#include "window_harness.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The planner's drafts are saved and loaded under this number, and the PDF of a note made for a
// driver must not contain it.
const QString plannerPhone = u"31600000048"_s;

// The first line is also the caption expected on the planning chip. The text ends without a line
// break, because planningTask() appends its container type with a break of its own.
const QString planningText = u"TRANSPORTOPDRACHT 4711\n"
                             "PICKING UP: ECT Delta Terminal\n"
                             "UNLOADING: Venlo DC Noord\n"
                             "Container: MSKU1234565\n"
                             "Seal: 778899\n"
                             "Goods: office chairs"_s;

// The one driver NoteSavingBackend knows, and the key under which the tests save a driver's shift
// and trip.
const QString driverPhone = u"31611500001"_s;

// The name counts in aNoteForAChosenDriverIsHis(), which checks that box 16 does not show it.
AuthSession planner()
{
    return AuthSession(plannerPhone, u"brenmoor"_s, u"Olga"_s, {u"planner"_s});
}

// The legal name NoteSavingBackend gives for whichever company is asked about, so finding it in
// box 16 shows that the backend's profile was used.
const QString carrierName = u"Brenmoor Logistics B.V."_s;

// The backend of the notes being saved: it stores the notes, or refuses every one while told
// to, journals every CMR_DOCUMENT event, and knows one driver of the company and the company's
// profile as its administrator saved it.
class NoteSavingBackend final : public NeutralDataSender
{
public:
    // Read at each upsert, so a test can switch it off between two saves in the same window.
    bool refuseNotes = false;
    // Each accepted upsert is appended and none replaces an earlier one, so one note can have
    // several records here. Count notes through finishedNotes(), not by the size of this list.
    QList<CmrCloudRecord> storedNotes;
    // Grows also while refuseNotes is set, which lets a test see that a repeated save does not
    // send its event a second time.
    QList<CmrDocument> journal;

    // Picks by the record's status and keeps the order of arrival. A note finished twice would be
    // counted twice, so a size of 1 also proves that it was finished once.
    [[nodiscard]] QList<CmrCloudRecord> finishedNotes() const
    {
        QList<CmrCloudRecord> finished;
        for (const CmrCloudRecord &record : storedNotes) {
            if (record.status == CmrDocStatus::finished)
                finished << record;
        }
        return finished;
    }

    QCoro::Task<bool> upsertCmrCloudRecord(CmrCloudRecord record) override
    {
        // A refused record is not kept; otherwise the lists would show a note that the screen was
        // told is not stored.
        if (!refuseNotes)
            storedNotes << record;
        co_return !refuseNotes;
    }
    // Takes the event whatever refuseNotes says. That gives aRefusedNoteIsNotSaved() its half-done
    // save: the event is in the journal, the note is not stored.
    QCoro::Task<bool> submitCmrDocument(CmrDocument document) override
    {
        journal << document;
        co_return true;
    }
    // Ignores the company asked for. The name Dan Visser differs from the plain Dan of the
    // drivers' sessions, so a test can tell from the name whether it came from this list or from
    // the session.
    QCoro::Task<ReadResult<QList<UserMap>>> fetchCompanyUsers(QString) override
    {
        const QList<UserMap> users{
            {{u"phone"_s, driverPhone}, {u"name"_s, u"Dan Visser"_s}, {u"role"_s, u"driver"_s}}};
        co_return users;
    }
    QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
    fetchCompanyProfile(QString companyId) override
    {
        // Hands back the id it was asked for, so the profile fits the company of whichever session
        // opens the note.
        CompanyProfile profile;
        profile.companyId = companyId;
        profile.legalName = carrierName;
        profile.address = u"Waalhaven 12, Rotterdam"_s;
        profile.vatId = u"NL001234567B01"_s;
        // Named as an optional so that co_return has one conversion left to make, from the
        // optional to ReadResult.
        const std::optional<CompanyProfile> stored = profile;
        co_return stored;
    }
};

// Its phone is the one under which openNoteAfterPickup() saves the shift and the trip; with
// another phone the driver screen would not be given that state.
AuthSession driver()
{
    return AuthSession(driverPhone, u"brenmoor"_s, u"Dan"_s, {u"driver"_s},
                       {.activeRole = u"driver"_s});
}

// The pickup dialog's field of that hint.
QLineEdit *pickupField(const ContainerPickupDialog &dialog, const QString &hint)
{
    // The plate's fields are told apart by their placeholder text, compared in full. A reworded
    // hint gives null here, and openNoteAfterPickup() then gives up with null as well.
    for (QLineEdit *field : dialog.findChildren<QLineEdit *>()) {
        if (field->placeholderText() == hint)
            return field;
    }
    return nullptr;
}

} // namespace

// The CMR capture screen and its parts as the user works them: the blank's colours and drops,
// the conflict and hand-off dialogs, the planning chips that another window takes, and the
// desktop shell's CMR app and module.
class TestCmrCaptureScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtimeFolder;
    // A member because a test may queue more answers once its window is up. Windows that a test
    // builds with a local source do not read from this one.
    std::shared_ptr<ScriptedPositionSource> m_positions;
    // The window of the running test. Replacing it takes the old window away, so a screen pointer
    // taken from that one must not be used afterwards.
    std::unique_ptr<WindowHarness> m_window;
    // Set by showWindowOver() alone, so keptPdf() may be called only after it. Each call makes a
    // fresh folder, and PDFs of an earlier test cannot be mistaken for new ones.
    std::unique_ptr<QTemporaryDir> m_documents;

    // A window over that backend whose PDFs go to the viewer (or the share sheet over it) and
    // are kept in a documents folder of its own.
    void showWindowOver(std::shared_ptr<DataSender> backend,
                        std::shared_ptr<RecordingUrlLauncher> viewer)
    {
        auto clock = std::make_shared<VirtualClock>(QDateTime::currentDateTime());
        m_positions = std::make_shared<ScriptedPositionSource>(*clock);
        // One answer serves one request. A test that opens the driver screen first uses it up
        // there and has to queue another before it opens the note.
        m_positions->enqueueAnswer({std::nullopt});
        m_documents = std::make_unique<QTemporaryDir>();
        QVERIFY(m_documents->isValid());
        // One window at a time: the window of init() goes before this one is built.
        m_window.reset();
        // The viewer and the backend are moved in; a test that wants to read what they recorded
        // keeps its own shared_ptr to them.
        m_window = std::make_unique<WindowHarness>(TestRoot{.clock = clock,
                                                            .positionSource = m_positions,
                                                            .documentsFolder = m_documents->path(),
                                                            .urlLauncher = std::move(viewer),
                                                            .dataSender = std::move(backend)});
        QVERIFY(m_window->show());
    }

    // Where the note's PDF is kept: the program's CMR folder in the documents.
    [[nodiscard]] QString keptPdf(const CmrDocument &note) const
    {
        // The path follows from the note's cmrId alone, so a test can work it out before the save
        // has made the file.
        return QDir(m_documents->path()).filePath(u"CMR/cmr_"_s + note.cmrId + u".pdf"_s);
    }

    // The capture screen of a new note on the firm's blank, once its note shows.
    CmrCaptureScreen *openNewNote(const AuthSession &session)
    {
        // Meant for a window with no draft kept for this session: a kept draft brings up the
        // cmrDraftChoice question first, and the wait for cmrBlankChoice would run out and give
        // null.
        auto *screen = m_window->push<CmrCaptureScreen>(
            m_window->screens().cmrCapture(session, CmrCaptureRequest{}));
        if (!screen || !answerDialog(u"cmrBlankChoice"_s, u"blankBrenmoor"_s))
            return nullptr;
        // opened() stays false while the position request of the note's start is pending, which is
        // why the window's position source needs an answer in its queue before this call.
        return QTest::qWaitFor([screen] { return screen->controller().opened(); }) ? screen
                                                                                   : nullptr;
    }

    // A driver on an open shift and trip, over a backend whose fleet chat holds the given
    // messages, picks up container MSKU1234565 with its data plate read in the pickup dialog,
    // then (after what the test does then on the program's clock) opens the CMR tile; the
    // capture screen once its blank is chosen.
    CmrCaptureScreen *openNoteAfterPickup(const QList<ChatMessage> &chat,
                                          const std::function<void(VirtualClock &)> &afterPickup
                                          = {})
    {
        // Clock, positions and backend are local to this helper. Answers queued on m_positions do
        // not reach this window, and afterPickup is given the clock because the test has no other
        // handle on it.
        auto clock = std::make_shared<VirtualClock>(QDateTime::currentDateTime());
        auto positions = std::make_shared<ScriptedPositionSource>(*clock);
        auto backend = std::make_shared<MemoryChatSender>();
        backend->thread = chat;
        m_window.reset();
        m_window = std::make_unique<WindowHarness>(
            TestRoot{.clock = clock, .positionSource = positions, .dataSender = backend});
        if (!m_window->show())
            return nullptr;
        // The state is written to the preferences before the driver screen is pushed, so the
        // screen finds it when it opens. The times fit together: a shift begun 3 hours ago, 30
        // minutes at the terminal, a trip running for 600 seconds.
        const QDateTime now = clock->now();
        DriverStateStorage::save(m_window->root().preferences(), driverPhone,
                                 {.shiftActive = true,
                                  .rig = {.truck = {.plate = u"BX-402-K"_s}},
                                  .lastGateAction = GateDirection::in,
                                  .lastGateLocation = u"Delta Terminal Maasvlakte"_s,
                                  .terminalStartedAt = now.addSecs(-30LL * 60),
                                  .shiftStartedAt = now.addSecs(-3LL * 3600)});
        TripSessionStorage(m_window->root().preferences(), *clock)
            .save({}, driverPhone, u"trip-1"_s, now.addSecs(-600));
        auto *driverScreen = m_window->push<DriverScreen>(m_window->screens().driver(driver()));
        if (!driverScreen)
            return nullptr;
        DriverScreenController &driverState = driverScreen->controller();
        // The trip saved above has to be picked up by the screen before the pickup starts, or the
        // container would be taken outside a trip.
        if (!QTest::qWaitFor([&driverState] { return driverState.chromeState().tripActive; }))
            return nullptr;
        // The shift's resume waits for a position; the live status is there once it is done.
        clock->advance(ShiftFlow::resumePositionLimit);
        // No position answer is queued at this point; the resume ends because the clock was moved
        // past its limit.
        if (!QTest::qWaitFor(
                [&driverState] { return driverState.cmrCaptureRequest().liveStatus.has_value(); }))
            return nullptr;

        // Starts the tile's action on the controller instead of clicking the tile. The dialog it
        // opens is then looked for under the driver screen.
        driverState.startVehicleTileAction(VehicleTileAction::pickupContainer);
        auto *pickup = openedDialog<ContainerPickupDialog>(driverScreen);
        if (!pickup)
            return nullptr;
        // Key clicks go through the field's own input handling as the driver's typing does;
        // setText() would not send textEdited.
        QTest::keyClicks(pickup->findChild<QLineEdit *>(u"container_0"_s), u"MSKU1234565"_s);
        // The cubage is typed with a decimal comma, 76,3, while
        // aPickedUpContainersPlateReachesItsNote() expects 76.3 in the note. The type 45G1 is also
        // what the planning's type is later compared with.
        const std::array<std::pair<QString, QString>, 5> plate{{
            {u"Тип контейнера (напр. 22G1 / 4500)"_s, u"45G1"_s},
            {u"Тара (кг)"_s, u"3800"_s},
            {u"Вантажопідйомність / payload (кг)"_s, u"28700"_s},
            {u"Кубатура (m³)"_s, u"76,3"_s},
            {u"Max gross CSC (кг, інфо)"_s, u"32500"_s},
        }};
        for (const auto &[hint, value] : plate) {
            QLineEdit *field = pickupField(*pickup, hint);
            if (!field)
                return nullptr;
            QTest::keyClicks(field, value);
        }
        QTest::mouseClick(pickup->findChild<QPushButton *>(u"confirm"_s), Qt::LeftButton);
        // The live status is optional. Where it is missing, value_or() puts an empty one in its
        // place, whose container number does not match, so the wait goes on instead of reading
        // nothing.
        if (!QTest::qWaitFor([&driverState] {
                return driverState.cmrCaptureRequest()
                           .liveStatus.value_or(LiveDriverStatus{})
                           .rig.container.number
                    == u"MSKU1234565"_s;
            })) {
            return nullptr;
        }

        // Runs between the pickup and the opening of the note, so that a test can place a
        // departure or a delay in that gap. An empty function is skipped.
        if (afterPickup)
            afterPickup(*clock);
        // The note's start asks for a position.
        positions->enqueueAnswer({std::nullopt});
        // The tile is found by the position of its id among the shown ids, which is then used as
        // the index into the grid's tiles. This holds as long as both lists have the same order.
        const qsizetype at = driverScreen->workspace()->shownIds().indexOf(u"cmr"_s);
        if (at < 0)
            return nullptr;
        QTest::mouseClick(driverScreen->workspace()->grid()->grid()->tiles().at(at),
                          Qt::LeftButton);
        // Read without a wait, so the click has to push the screen at once. The cast gives null
        // when another screen is on top.
        auto *screen = qobject_cast<CmrCaptureScreen *>(m_window->navigator().top());
        if (!screen || !answerDialog(u"cmrBlankChoice"_s, u"blankBrenmoor"_s))
            return nullptr;
        // Returned without waiting for opened(), unlike openNewNote(): a conflict over the
        // container type may have to be answered first, as in
        // thePlateTypeIsSettledWithThePlanning().
        return screen;
    }

    // The fleet chat's planning task of this morning, with the container type it names.
    [[nodiscard]] static ChatMessage planningTask(const QString &containerType)
    {
        // planningText names no container type, so the given one is added as a last line of its
        // own, for example "Containertype: 22G1". Any type other than the plate's 45G1 sets up a
        // conflict.
        return ChatMessage{.id = u"1"_s,
                           .createdAt = QDateTime::currentDateTime().addSecs(-3600),
                           .companyId = u"brenmoor"_s,
                           .threadId = u"brenmoor:fleet"_s,
                           .senderPhone = plannerPhone,
                           .senderName = u"Olga"_s,
                           .senderRole = u"planner"_s,
                           .messageType = u"planning_task"_s,
                           .body = planningText + u"\nContainertype: "_s + containerType};
    }

private Q_SLOTS:
    // The folder goes into the process's environment, which the program started by
    // aChipDraggedHereIsTakenByAnotherProcess() inherits. Both sides then look for the drag file
    // in the same place.
    void initTestCase()
    {
        QVERIFY(m_runtimeFolder.isValid());
        // The drag file of every window of this test lies here.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtimeFolder.path()));
    }

    void init()
    {
        // The other process reads the drag file on the system clock.
        auto clock = std::make_shared<VirtualClock>(QDateTime::currentDateTime());
        m_positions = std::make_shared<ScriptedPositionSource>(*clock);
        m_positions->enqueueAnswer({std::nullopt});
        m_window = std::make_unique<WindowHarness>(
            TestRoot{.clock = clock, .positionSource = m_positions});
        QVERIFY(m_window->show());
        // The runtime folder is shared by all tests of the run, so a drag left by an earlier one
        // could still be lying there.
        m_window->root().dragBus().clear();
    }

    // Runs after a failed test too, so no window of one test is left when the next init() builds
    // its own.
    void cleanup() { m_window.reset(); }

    // The colours are plain RGB numbers; QColor's constructor from such a number makes them
    // opaque, so they can be compared with the box's look directly.
    void eachSourceColoursItsBox_data()
    {
        QTest::addColumn<CmrFieldSource>("source");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<QColor>("frame");
        QTest::newRow("empty") << CmrFieldSource::empty << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("auto") << CmrFieldSource::automatic << QColor(0xE8F5E9) << QColor(0x388E3C);
        QTest::newRow("edited") << CmrFieldSource::edited << QColor(0xFFF3E0) << QColor(0xF57C00);
        QTest::newRow("needs recognition")
            << CmrFieldSource::needsOcr << QColor(0xE3F2FD) << QColor(0x1976D2);
        QTest::newRow("mismatch") << CmrFieldSource::mismatch << QColor(0xFFEBEE)
                                  << QColor(0xD32F2F);
    }
    void eachSourceColoursItsBox()
    {
        QFETCH(CmrFieldSource, source);
        QFETCH(QColor, ground);
        QFETCH(QColor, frame);
        // A bare form is enough here: setNote() takes the note, the source of its fields and the
        // field being edited, with std::nullopt when none is.
        CmrBlankForm form(CmrBlankKind::brenmoor, 4);
        CmrDocument note;
        note.goodsDescription = u"Office chairs"_s;
        form.setNote(note, {{CmrFieldId::goodsDescription, source}}, std::nullopt);
        const CmrBlankBox::Look look = form.box(CmrFieldId::goodsDescription)->look();
        QCOMPARE(look.ground, ground);
        QCOMPARE(look.frame, frame);
        // An invalid QColor means that the box has no dot. That is expected for the empty source
        // alone; the other four have one.
        QCOMPARE(look.dot.isValid(), source != CmrFieldSource::empty);
        // The box being edited keeps its ground under a strong orange frame.
        form.setNote(note, {{CmrFieldId::goodsDescription, source}}, CmrFieldId::goodsDescription);
        QCOMPARE(form.box(CmrFieldId::goodsDescription)->look().ground, ground);
        QCOMPARE(form.box(CmrFieldId::goodsDescription)->look().frame, QColor(0xEF6C00));
    }

    // Tests the edge between two sizes: 50 characters still get 8 points and 51 get 7. A text of
    // 201 characters is down to 5.5.
    void theTextSizeFollowsItsLength()
    {
        QCOMPARE(CmrBlankBox::textPointSize(QString(50, u'x')), 8.0);
        QCOMPARE(CmrBlankBox::textPointSize(QString(51, u'x')), 7.0);
        QCOMPARE(CmrBlankBox::textPointSize(QString(201, u'x')), 5.5);
    }

    // The IRU blank has one caption line, the firm's blank a Dutch and a French one. caption()
    // still carries the box number; CmrBlankBox takes it off, because it draws the number itself.
    void theCaptionsFollowTheBlank()
    {
        QCOMPARE(CmrBlankForm::caption(CmrFieldId::carrier, CmrBlankKind::iruClassic),
                 QStringList{u"16 Carrier (name, address, country)"_s});
        QCOMPARE(CmrBlankForm::caption(CmrFieldId::carrier, CmrBlankKind::brenmoor),
                 (QStringList{u"16  Vervoerder (Brenmoor — uit onze DB)"_s, u"Transporteur"_s}));
        // The box draws its number in front of the caption once, whichever blank it is on.
        for (const CmrBlankKind kind : {CmrBlankKind::iruClassic, CmrBlankKind::brenmoor}) {
            const CmrBlankBox box(CmrFieldId::carrier,
                                  CmrBlankForm::caption(CmrFieldId::carrier, kind));
            QVERIFY2(!box.caption().first().startsWith(u"16"_s), qPrintable(box.caption().first()));
        }
        const CmrBlankBox sender(CmrFieldId::sender,
                                 CmrBlankForm::caption(CmrFieldId::sender, CmrBlankKind::brenmoor));
        // Compared in full, so a blank left over from between the number and the words would fail
        // as well.
        QCOMPARE(sender.caption().first(), u"Expéditeur (nom, adresse, pays)"_s);
    }

    // The rows keep two reasons for a refusal apart: box 16 refuses a good text, and box 1, which
    // takes text, refuses one of blanks alone. The accepted row has blanks around its text because
    // the drop has to arrive trimmed, as "Sitra BV".
    void aDropOnBox16IsRefused_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("box 16") << 16 << u"Other Transport BV"_s << false;
        QTest::newRow("blanks only") << 1 << u"   "_s << false;
        QTest::newRow("box 1") << 1 << u" Sitra BV "_s << true;
    }
    void aDropOnBox16IsRefused()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        CmrBlankForm form(CmrBlankKind::brenmoor, 4);
        form.setNote(CmrDocument{}, {}, std::nullopt);
        QList<std::pair<CmrFieldId, QString>> dropped;
        connect(&form, &CmrBlankForm::fieldDropped, this,
                [&dropped](CmrFieldId field, const QString &dropText) {
                    dropped.append({field, dropText});
                });
        // The optional is dereferenced at once, so a new row needs a box number that has a field.
        CmrBlankBox *target = form.box(*CmrFields::fromBox(box));
        QMimeData mime;
        mime.setText(text);
        // The events go straight to the box, without a running drag. The drop is sent even after a
        // refused enter, so the drop handler has to refuse by itself and cannot rely on the enter
        // before it.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        QCOMPARE(target->hovered(), accepted);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        const QList<std::pair<CmrFieldId, QString>> expected = accepted
            ? QList{std::pair{target->field(), text.trimmed()}}
            : QList<std::pair<CmrFieldId, QString>>{};
        // Covers both outcomes: one entry with the box's field and the trimmed text, or no signal
        // whatever.
        QCOMPARE(dropped, expected);
    }

    // The blank on the screen zooms with Ctrl and the wheel, a pinch of the touchpad and its
    // buttons, up to three times its size; the wheel alone scrolls it.
    void theBlankZooms_data()
    {
        // Each row uses one kind of input; a 0 or an empty name switches the others off. A step in
        // multiplies the size by 1.25 and a step out by 0.8, its inverse. A pinch of 0.5 gives 1 +
        // 0.5 = 1.5. Nine steps in would make 1.25 to the ninth, about 7.45, and have to stop at
        // 3.
        QTest::addColumn<int>("ctrlNotches");
        QTest::addColumn<int>("plainNotches");
        QTest::addColumn<qreal>("pinch");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("ctrl and the wheel") << 1 << 0 << 0.0 << QString() << 0 << 1.25;
        QTest::newRow("ctrl and the wheel back") << -1 << 0 << 0.0 << QString() << 0 << 0.8;
        QTest::newRow("the wheel alone") << 0 << -2 << 0.0 << QString() << 0 << 1.0;
        QTest::newRow("pinch") << 0 << 0 << 0.5 << QString() << 0 << 1.5;
        QTest::newRow("zoom in") << 0 << 0 << 0.0 << u"zoomIn"_s << 1 << 1.25;
        QTest::newRow("zoom out") << 0 << 0 << 0.0 << u"zoomOut"_s << 1 << 0.8;
        QTest::newRow("zoom in to the end") << 0 << 0 << 0.0 << u"zoomIn"_s << 9 << 3.0;
    }
    void theBlankZooms()
    {
        QFETCH(int, ctrlNotches);
        QFETCH(int, plainNotches);
        QFETCH(qreal, pinch);
        QFETCH(QString, button);
        QFETCH(int, clicks);
        QFETCH(qreal, zoom);
        CmrCaptureScreen *screen = openNewNote(planner());
        QVERIFY(screen);
        CmrBlankForm *form = screen->blankForm();
        CmrBlankBox *sender = form->box(CmrFieldId::sender);
        // Measured before any input, as the base for the zoomed width.
        const int senderWidth = sender->width();

        // A notch is 120 in Qt's angle unit, an eighth of a degree, so 15 degrees. The event goes
        // to a box inside the form, where the pointer of a user would be, so the zoom has to work
        // from there too.
        const auto wheel = [sender](int notches, Qt::KeyboardModifiers modifiers) {
            QWheelEvent turn(QPointF(5, 5), sender->mapToGlobal(QPointF(5, 5)), QPoint(),
                             QPoint(0, 120 * notches), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                             false);
            QApplication::sendEvent(sender, &turn);
        };
        if (ctrlNotches != 0)
            wheel(ctrlNotches, Qt::ControlModifier);
        if (plainNotches != 0)
            wheel(plainNotches, Qt::NoModifier);
        if (pinch != 0) {
            // The value of a zoom gesture is the change in scale and not the new scale, hence 0.5
            // for half as large again.
            QNativeGestureEvent gesture(
                Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(5, 5),
                QPointF(5, 5), sender->mapToGlobal(QPointF(5, 5)), pinch, QPointF());
            QApplication::sendEvent(sender, &gesture);
        }
        // Rows without clicks skip the loop, so their empty button name is not looked up.
        for (int click = 0; click < clicks; ++click) {
            auto *zoomButton = form->findChild<QAbstractButton *>(button);
            QVERIFY(zoomButton);
            QTest::mouseClick(zoomButton, Qt::LeftButton);
        }

        // The page has its exact new size as soon as the input is handled. The box's width is
        // waited for and may be off by 3 pixels times the zoom: 3.75 at 1.25, and 9 at 3.0.
        QCOMPARE(form->widget()->size(), (QSizeF(CmrBlankForm::pageSize) * zoom).toSize());
        QTRY_VERIFY2(std::abs(sender->width() - senderWidth * zoom) <= 3 * zoom,
                     qPrintable(QString::number(sender->width())));
    }

    // Every box's caption sits in its own lines, wrapped to the box's width, however narrow the
    // box: the text starts under it.
    void theTextStartsUnderTheCaption_data()
    {
        QTest::addColumn<CmrBlankKind>("blankKind");
        QTest::newRow("firm's blank") << CmrBlankKind::brenmoor;
        QTest::newRow("IRU blank") << CmrBlankKind::iruClassic;
    }
    void theTextStartsUnderTheCaption()
    {
        QFETCH(CmrBlankKind, blankKind);
        CmrCaptureScreen *screen = openNewNote(planner());
        QVERIFY(screen);
        // The screen's blank, and the blank of the other kind in the same place.
        CmrBlankForm other(blankKind, 4);
        CmrBlankForm *form = blankKind == CmrBlankKind::brenmoor ? screen->blankForm() : &other;
        if (form == &other) {
            // The laid-out parts depend on the size of the boxes, so the second blank gets the
            // size of the one on the screen and is shown before it is measured.
            other.resize(screen->blankForm()->size());
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(&other));
        }
        for (const CmrFieldId field : CmrFields::all()) {
            CmrBlankBox *box = form->box(field);
            const CmrBlankBox::Parts laid = box->laidParts();
            // Names the box in the message of a failed check; without it a failure in this loop
            // would not say which box it was.
            const QString where = u"box "_s + QString::number(CmrFields::box(field));
            QVERIFY2(!laid.captionLines.isEmpty(), qPrintable(where));
            QVERIFY2(laid.captionLines.size() <= CmrBlankBox::maxCaptionLines, qPrintable(where));
            QVERIFY2(laid.text.top() >= laid.caption.bottom(), qPrintable(where));
            QFont captionFont = box->font();
            // The width is measured in the box's font at 5.5 points, so this number has to follow
            // if captions are drawn in another size. The half pixel below leaves room for
            // rounding.
            captionFont.setPointSizeF(5.5);
            const QFontMetricsF metrics(captionFont, box);
            for (const QString &line : laid.captionLines)
                QVERIFY2(metrics.horizontalAdvance(line) <= laid.caption.width() + 0.5,
                         qPrintable(where + u": "_s + line));
        }
    }

    // A text longer than its box has room for fades out at the last line shown, of twelve at
    // most; a text that fits shows whole.
    void aLongTextFades_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fades");
        // Thirteen lines are one more than a box shows at most, so this row fades however much
        // room there is. The paragraph for box 7 has no line breaks and fades because it is
        // wrapped. It is trimmed because the box's text is compared with it exactly.
        QStringList thirteen;
        for (int line = 1; line <= 13; ++line)
            thirteen << u"Line %1"_s.arg(line);
        QTest::newRow("fits") << 1 << u"Sitra BV\nEuropaweg 910"_s << false;
        QTest::newRow("more than twelve lines") << 1 << thirteen.join(u'\n') << true;
        QTest::newRow("a long paragraph in a narrow box")
            << 7 << u"office chairs, wrapped and strapped, "_s.repeated(8).trimmed() << true;
    }
    void aLongTextFades()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(bool, fades);
        CmrCaptureScreen *screen = openNewNote(planner());
        QVERIFY(screen);
        const CmrFieldId field = *CmrFields::fromBox(box);
        // Goes through the controller, as an edit on the screen does; the blank shows the text a
        // little later, so the check after it waits.
        screen->controller().editField(field, text);
        CmrBlankBox *shown = screen->blankForm()->box(field);
        QTRY_COMPARE(shown->text(), text);
        const CmrBlankBox::Parts laid = shown->laidParts();
        QCOMPARE(laid.textFades, fades);
        QFont textFont = shown->font();
        // The point size depends on the length of the whole text, so it is taken from the same
        // function and not fixed here.
        textFont.setPointSizeF(CmrBlankBox::textPointSize(text));
        const qreal lineSpacing = QFontMetricsF(textFont, shown).lineSpacing();
        const qsizetype lines = laid.textLines.size();
        QVERIFY(lines >= 1 && lines <= CmrBlankBox::maxTextLines);
        // The lines shown fit the box, and a faded text takes all the room it has.
        QVERIFY(lines * lineSpacing <= laid.text.height() + 0.5);
        if (fades) {
            // There are two good reasons to stop before the end: the limit of lines is reached, or
            // one line more would be higher than the room for the text.
            QVERIFY(lines == CmrBlankBox::maxTextLines
                    || (lines + 1) * lineSpacing > laid.text.height());
        } else {
            // Holds because neither line of the "fits" row is long enough to be wrapped; a wrapped
            // line would come back with an extra break.
            QCOMPARE(laid.textLines.join(u'\n'), text);
        }
    }

    // "Later" gives no value, and that is not the same as an empty one: the caller can see that
    // the question is still open.
    void theConflictDialogOffersEveryValue_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("planning") << u"planningOption"_s << std::optional(u"MSKU1234565"_s);
        QTest::newRow("photo") << u"photoOption"_s << std::optional(u"TGHU7654321"_s);
        QTest::newRow("both") << u"bothOption"_s << std::optional(u"MSKU1234565 / TGHU7654321"_s);
        QTest::newRow("later") << u"later"_s << std::optional<QString>();
    }
    void theConflictDialogOffersEveryValue()
    {
        QFETCH(QString, button);
        QFETCH(std::optional<QString>, answer);
        // ask() takes the photo's value before the planning's. The photo's comes with blanks
        // around it and has to be answered trimmed, and the "both" answer puts the planning's
        // first: "MSKU1234565 / TGHU7654321".
        auto asking = CmrValueConflictDialog::ask(&m_window->window(), u"Контейнер"_s,
                                                  u" TGHU7654321 "_s, u"MSKU1234565"_s);
        QVERIFY(answerDialog(u"cmrValueConflict"_s, button));
        // The dialog is already up while the task is pending; waitFor() only collects its answer.
        // Placed before the button is pressed, it would wait for a click that never comes.
        QCOMPARE(QCoro::waitFor(asking), answer);
    }

    void theConflictDialogTakesAnOwnValue()
    {
        auto asking = CmrValueConflictDialog::ask(&m_window->window(), u"Пломба / Zegel"_s,
                                                  u"778899"_s, u"778890"_s);
        QVERIFY(answerDialog(u"cmrValueConflict"_s, u"ownValue"_s));
        auto *own = openedDialog<CmrOwnValueDialog>(&m_window->window());
        QVERIFY(own);
        // The field starts with the photo's value, 778899, and not with the planning's 778890. The
        // blanks typed around the new value below have to be gone from the answer.
        QCOMPARE(own->field()->text(), u"778899"_s);
        own->field()->setText(u" 778891 "_s);
        QTest::mouseClick(own->findChild<QPushButton *>(u"confirm"_s), Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(asking), std::optional(u"778891"_s));
    }

    // Values that differ in case alone count as equal, and the answer is ABCU1234567, as the
    // planning has it. A side that is empty or blank counts as missing, and the other side is the
    // answer.
    void noQuestionWithoutADifference_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("planning");
        QTest::addColumn<QString>("answer");
        QTest::newRow("same ignoring case")
            << u"abcu1234567"_s << u"ABCU1234567"_s << u"ABCU1234567"_s;
        QTest::newRow("no photo value") << u" "_s << u"45G1"_s << u"45G1"_s;
        QTest::newRow("no planning value") << u"45G1"_s << QString() << u"45G1"_s;
    }
    void noQuestionWithoutADifference()
    {
        QFETCH(QString, photo);
        QFETCH(QString, planning);
        QFETCH(QString, answer);
        auto asking = CmrValueConflictDialog::ask(&m_window->window(), u"Тип"_s, photo, planning);
        // No button is pressed in this test, so a dialog that did open would keep this wait from
        // ending.
        QCOMPARE(QCoro::waitFor(asking), std::optional(answer));
        QVERIFY(!m_window->window().findChild<CmrValueConflictDialog *>());
    }

    // "Later" does not cancel: it gives the carrier with what has been typed so far and marks it
    // as pending.
    void theHandoffWritesTheNextCarrier_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("pending");
        QTest::newRow("save") << u"confirm"_s << false;
        QTest::newRow("later") << u"later"_s << true;
    }
    void theHandoffWritesTheNextCarrier()
    {
        QFETCH(QString, button);
        QFETCH(bool, pending);
        auto asking = CmrContainerHandoffDialog::ask(&m_window->window(), u"MSKU1234565"_s);
        auto *dialog = openedDialog<CmrContainerHandoffDialog>(&m_window->window());
        QVERIFY(dialog);
        // The blanks and the small letters are there on purpose: the company has to come out
        // trimmed, and the plate trimmed and in capitals, as AB-12-CD.
        dialog->companyField()->setText(u" Noord Transport BV "_s);
        dialog->truckPlateField()->setText(u"  ab-12-cd "_s);
        dialog->firstNameField()->setText(u"Jan"_s);
        dialog->lastNameField()->setText(u"de Vries"_s);
        QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
        const std::optional<CmrNextCarrier> carrier = QCoro::waitFor(asking);
        QVERIFY(carrier);
        QCOMPARE(carrier->companyName, u"Noord Transport BV"_s);
        QCOMPARE(carrier->truckPlate, u"AB-12-CD"_s);
        QCOMPARE(carrier->pending, pending);

        // The driver screen hands the answer to the container's draft: box 17 names it.
        CmrDraftStore &drafts = m_window->root().cmrDrafts();
        const std::optional<CmrDraftRecord> handed
            = drafts.applyContainerHandoff({.companyId = u"brenmoor"_s,
                                            .container = u"MSKU1234565"_s,
                                            .locationLabel = u"ECT Delta"_s,
                                            .nextCarrier = *carrier,
                                            .phone = plannerPhone,
                                            .stampDropHandover = true});
        QVERIFY(handed);
        // The returned record is checked first, then the draft read back by its container number,
        // which shows that the hand-off was kept and not just returned.
        QCOMPARE(handed->document.nextCarrier, *carrier);
        QCOMPARE(drafts.loadByContainer(u"MSKU1234565"_s)->document.nextCarrier, *carrier);
    }

    // Cancelling gives no carrier at all, which keeps it apart from "later" with its pending one.
    void cancellingTheHandoffGivesNothing()
    {
        auto asking = CmrContainerHandoffDialog::ask(&m_window->window(), u"MSKU1234565"_s);
        auto *dialog = openedDialog<CmrContainerHandoffDialog>(&m_window->window());
        QVERIFY(dialog);
        // Escape does not close it; only its own buttons do.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"cancel"_s), Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(asking), std::nullopt);
    }

    void aDropOnABoxIsWrittenAndMarkedEdited()
    {
        CmrCaptureScreen *screen = openNewNote(planner());
        QVERIFY(screen);
        CmrBlankForm *form = screen->blankForm();
        // The signal is emitted by hand, since aDropOnBox16IsRefused() covers the box's own
        // events. What is tested here is the screen's answer to it: the note, the source, the
        // colour and the notice.
        Q_EMIT form->fieldDropped(CmrFieldId::goodsDescription, u"Office chairs"_s);
        QTRY_COMPARE(screen->controller().document().goodsDescription, u"Office chairs"_s);
        QCOMPARE(screen->controller().tracker().source(CmrFieldId::goodsDescription),
                 CmrFieldSource::edited);
        QCOMPARE(form->box(CmrFieldId::goodsDescription)->look().ground, QColor(0xFFF3E0));
        QCOMPARE(m_window->notice(), u"Поле 9: текст вставлено"_s);

        // A box for the carrier does not send this signal for a drop. The emit goes past the box
        // and shows that the screen refuses on its own as well.
        Q_EMIT form->fieldDropped(CmrFieldId::carrier, u"Other BV"_s);
        QTRY_COMPARE(m_window->notice(), u"Перевізник — з нашої бази (поле 16)"_s);
        // A dropped file address stands for the file's content. When the file cannot be read, the
        // user is told so, and the address itself must not land in the box as its text.
        Q_EMIT form->fieldDropped(CmrFieldId::sender, u"file:///no/such/order.txt"_s);
        QTRY_COMPARE(m_window->notice(), u"Не вдалося прочитати файл"_s);
        QVERIFY(screen->controller().document().sender != u"file:///no/such/order.txt"_s);
    }

    // The driver's crossings go into the program's one visit store: a note open on the capture
    // screen takes the place the truck entered at once, without being opened again.
    void anOpenNoteHearsTheDriversCrossings()
    {
        // The recorded case brings the pins, the yards' boundaries and the track. The first two
        // are given to the backend before the window is built, so they are there when the driver
        // screen asks for them.
        const std::optional<TrackReplay::Case> demoPort = demoPortVisit();
        QVERIFY(demoPort);
        const auto backend = std::make_shared<ScriptedDataSender>();
        backend->setGates(demoPort->pins);
        backend->setBoundaries(demoPort->yards);
        showWindowOver(backend, std::make_shared<RecordingUrlLauncher>());
        const AuthSession driver(driverPhone, u"brenmoor"_s, u"Dan"_s, {u"driver"_s},
                                 {.activeRole = u"driver"_s});
        // The shift is open, the truck on its way to Delta Terminal.
        DriverStateStorage::save(
            m_window->root().preferences(), driverPhone,
            {.shiftActive = true, .shiftStartedAt = m_window->clock().now().addSecs(-3LL * 3600)});
        auto *driverScreen = m_window->push<DriverScreen>(m_window->screens().driver(driver));
        QVERIFY(driverScreen);
        // The recorded drive is of use only to a shift that is being tracked, so the test waits
        // for that before it goes on.
        QTRY_VERIFY(driverScreen->controller().trackingActive());
        // The driver screen took the position the note's start asks for.
        m_positions->enqueueAnswer({std::nullopt});
        CmrCaptureScreen *note = openNewNote(driver);
        QVERIFY(note);
        const QString delta = u"Delta Terminal Maasvlakte"_s;
        // Checked before the drive, so that the arrival found afterwards cannot have been in the
        // note from its start.
        QVERIFY(!note->controller().document().senderInstructions.contains(delta));

        // Looks in the visit store and not in the note: the drive ends once the driver's side has
        // recorded the visit, and the note then has to follow by itself.
        const auto visitedDelta = [this, &delta] {
            const QList<CmrTerminalVisit> visits = m_window->root().cmrTerminalTimes().visits();
            return std::any_of(
                visits.cbegin(), visits.cend(),
                [&delta](const CmrTerminalVisit &kept) { return kept.locationName == delta; });
        };
        RecordedDrive drive(m_window->clock(), *m_positions, demoPort->track);
        QVERIFY(drive.runUntil(visitedDelta));
        // The note is still on top after the drive, so what it shows next did not come from being
        // opened again.
        QCOMPARE(m_window->navigator().top(), static_cast<QWidget *>(note));
        // The note's first visit is its main place.
        const QRegularExpression arrival(u"Aankomst: .+ \\(Delta Terminal Maasvlakte\\)"_s);
        QTRY_VERIFY(note->controller().document().senderInstructions.contains(arrival));
        QCOMPARE(note->controller().tracker().source(CmrFieldId::senderInstructions),
                 CmrFieldSource::automatic);
    }

    // What the driver read off the container's data plate at its pickup is in the note he
    // opens from his screen.
    void aPickedUpContainersPlateReachesItsNote()
    {
        // The empty chat holds no planning task, so the plate's values below come from the pickup
        // dialog. The maximum gross weight is expected in the goods text and not among the marks.
        CmrCaptureScreen *screen = openNoteAfterPickup({});
        QVERIFY(screen);
        QTRY_VERIFY(screen->controller().opened());
        const CmrDocument &note = screen->controller().document();
        QCOMPARE(note.rig.container.number, u"MSKU1234565"_s);
        // The plate's container type is the note's packing method, unchanged; the volume has its
        // decimal comma turned into a point.
        QCOMPARE(note.packingMethod, u"45G1"_s);
        QCOMPARE(note.volumeM3, u"76.3"_s);
        QCOMPARE(note.marksAndNumbers,
                 u"Container no: MSKU1234565\nTare: 3800 kg\nPayload: 28700 kg"_s);
        QCOMPARE(note.goodsDescription,
                 u"Container type: 45G1 · Tare: 3800 kg · Payload: 28700 kg · "
                 "Max gross (CSC): 32500 kg · Cubage: 76.3 m³"_s);
    }

    // The visit where the driver took the container is the note's, also when he opens the note
    // after leaving the place: boxes 13 and 18 show its arrival and departure.
    void theVisitOfThePickupReachesItsNote()
    {
        const QString delta = u"Delta Terminal Maasvlakte"_s;
        QDateTime arrived;
        QDateTime departed;
        // The visit is laid around the pickup: arrival 20 minutes before it, departure 10 minutes
        // after it, so a stay of 30 minutes. The note is opened another 25 minutes later, when the
        // truck is no longer at the place.
        CmrCaptureScreen *screen = openNoteAfterPickup({}, [&, this](VirtualClock &clock) {
            CmrTerminalTimesStore &times = m_window->root().cmrTerminalTimes();
            arrived = clock.now().addSecs(-20LL * 60);
            QVERIFY(
                times.recordArrival(arrived, u"delta"_s, delta, driverPhone, CmrStopRole::unknown));
            // recordArrival() is given its moment, recordDeparture() is not, so the clock has to
            // stand at the departure before that is recorded.
            clock.advance(std::chrono::minutes(10));
            departed = clock.now();
            QVERIFY(times.recordDeparture(u"delta"_s, delta, driverPhone, CmrStopRole::unknown));
            clock.advance(std::chrono::minutes(25));
        });
        QVERIFY(screen);
        QTRY_VERIFY(screen->controller().opened());
        const CmrDocument &note = screen->controller().document();
        // The same two moments are expected in both boxes under different words. The stamps are
        // made with formatCmrStamp(), so the test does not depend on their format.
        const QString box13 = note.senderInstructions;
        const QString box18 = note.carrierReservations;
        QVERIFY2(box13.contains(u"Aankomst: "_s + CmrVisitSections::formatCmrStamp(arrived)
                                + u" ("_s + delta + u')'),
                 qPrintable(box13));
        QVERIFY2(box13.contains(u"Vertrek: "_s + CmrVisitSections::formatCmrStamp(departed)),
                 qPrintable(box13));
        QVERIFY2(
            box18.contains(u"Aanvang belading: "_s + CmrVisitSections::formatCmrStamp(arrived)),
            qPrintable(box18));
        QVERIFY2(box18.contains(u"Einde belading: "_s + CmrVisitSections::formatCmrStamp(departed)),
                 qPrintable(box18));
        QCOMPARE(m_window->notice(),
                 u"⏱ Час терміналу → CMR: Aankomst/Vertrek (13) · belading/lossing (18)"_s);
    }

    // The plate's container type against the planning task's, at the note's opening: the same
    // type asks nothing; another is asked about, and the answer decides box 8.
    void thePlateTypeIsSettledWithThePlanning_data()
    {
        // The plate says 45G1 in each row. Taking the photo's value counts as an edit by the user;
        // putting the decision off leaves the planning's 22G1 in box 8 and marks the box as a
        // mismatch.
        QTest::addColumn<QString>("planningType");
        QTest::addColumn<QString>("answer"); // the conflict dialog's button; empty: not asked
        QTest::addColumn<QString>("packing");
        QTest::addColumn<CmrFieldSource>("source");
        QTest::newRow("the same type")
            << u"45G1"_s << QString() << u"45G1"_s << CmrFieldSource::automatic;
        QTest::newRow("another type, the photo's taken")
            << u"22G1"_s << u"photoOption"_s << u"45G1"_s << CmrFieldSource::edited;
        QTest::newRow("another type, decided later")
            << u"22G1"_s << u"later"_s << u"22G1"_s << CmrFieldSource::mismatch;
    }
    void thePlateTypeIsSettledWithThePlanning()
    {
        QFETCH(QString, planningType);
        QFETCH(QString, answer);
        QFETCH(QString, packing);
        QFETCH(CmrFieldSource, source);
        CmrCaptureScreen *screen = openNoteAfterPickup({planningTask(planningType)});
        QVERIFY(screen);
        // Answered before opened() is waited for, because the question comes up while the note is
        // being opened.
        if (!answer.isEmpty())
            QVERIFY(answerDialog(u"cmrValueConflict"_s, answer));
        QTRY_VERIFY(screen->controller().opened());
        // The planning counts as applied in all three rows, also where the plate's type was
        // preferred or the choice put off.
        QVERIFY(screen->controller().planningApplied());
        QCOMPARE(screen->controller().document().packingMethod, packing);
        QCOMPARE(screen->controller().tracker().source(CmrFieldId::packingMethod), source);
    }

    // Where the screen stays, draftKept says whether the open note is the draft; the store itself
    // is looked at in the cancel row alone.
    void aFoundDraftIsAskedAbout_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("screenStays");
        QTest::addColumn<bool>("draftKept");
        QTest::newRow("cancel") << u"cancel"_s << false << true;
        QTest::newRow("open") << u"confirm"_s << true << true;
        QTest::newRow("create new") << u"createNew"_s << true << false;
    }
    void aFoundDraftIsAskedAbout()
    {
        QFETCH(QString, answer);
        QFETCH(bool, screenStays);
        QFETCH(bool, draftKept);
        // The draft is saved under the phone of planner()'s session, by which the screen finds it.
        // It is on the IRU blank while a new note takes the firm's, so the blank's kind tells
        // afterwards which of the two is open.
        CmrDraftStore &drafts = m_window->root().cmrDrafts();
        CmrDocument kept;
        kept.cmrId = u"1778572800000"_s;
        kept.companyId = u"brenmoor"_s;
        kept.driverId = plannerPhone;
        kept.sender = u"Sitra BV"_s;
        QVERIFY(drafts.save(CmrBlankKind::iruClassic, kept, plannerPhone));

        auto *screen = m_window->push<CmrCaptureScreen>(
            m_window->screens().cmrCapture(planner(), CmrCaptureRequest{}));
        QVERIFY(screen);
        // Turns null when the screen is deleted, so the cancel row can wait for it to go without
        // touching a dead pointer.
        const QPointer<CmrCaptureScreen> shown(screen);
        QVERIFY(answerDialog(u"cmrDraftChoice"_s, answer));
        // A draft brings its own blank, so the blank is asked for only when a new note is made.
        if (answer == u"createNew")
            QVERIFY(answerDialog(u"cmrBlankChoice"_s, u"blankBrenmoor"_s));
        if (screenStays) {
            QTRY_VERIFY(screen->controller().opened());
            QCOMPARE(screen->controller().document().sender == u"Sitra BV"_s, draftKept);
            QCOMPARE(screen->controller().blankKind(),
                     draftKept ? CmrBlankKind::iruClassic : CmrBlankKind::brenmoor);
        } else {
            QTRY_VERIFY(!shown || m_window->navigator().top() != shown);
            QCOMPARE(drafts.load(plannerPhone)->document.sender, u"Sitra BV"_s);
        }
    }

    // The screen closed while a step of its controller waits for the device or the backend: the
    // step stops with the controller and the services it made, and touches none of them again.
    void closingTheScreenStopsTheStepsThatWait_data()
    {
        // The two rows stop the screen at different waits: one on the device, for a position, and
        // one on the backend, for a write.
        QTest::addColumn<bool>("submitting");
        QTest::newRow("while the draft is created") << false;
        QTest::newRow("while the note is submitted") << true;
    }
    void closingTheScreenStopsTheStepsThatWait()
    {
        QFETCH(bool, submitting);
        constexpr std::chrono::milliseconds wait = 5s;
        auto clock = std::make_shared<VirtualClock>(QDateTime::currentDateTime());
        auto positions = std::make_shared<ScriptedPositionSource>(*clock);
        // In the submitting row the position comes at once, so the note can open and be held up
        // later by the slow write. In the other row the position itself is the 5 seconds' wait.
        positions->enqueueAnswer({std::nullopt, submitting ? 0ms : wait});
        auto sender = std::make_shared<ScriptedDataSender>();
        sender->delayWrites(*clock, wait);
        // One window at a time: the window of init() goes before this one is built.
        m_window.reset();
        m_window = std::make_unique<WindowHarness>(
            TestRoot{.clock = clock, .positionSource = positions, .dataSender = sender});
        QVERIFY(m_window->show());

        auto *screen = m_window->push<CmrCaptureScreen>(
            m_window->screens().cmrCapture(planner(), CmrCaptureRequest{}));
        QVERIFY(screen);
        QVERIFY(answerDialog(u"cmrBlankChoice"_s, u"blankBrenmoor"_s));
        // Both branches first prove that a step is really waiting: the save is under way, or the
        // position has been asked for and the note has not opened. Without that the test could
        // pass with nothing left to stop.
        if (submitting) {
            QTRY_VERIFY(screen->controller().opened());
            QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
            QVERIFY(screen->controller().saving());
        } else {
            QTRY_COMPARE(positions->currentPositionRequestCount(), 1);
            QVERIFY(!screen->controller().opened());
        }
        const QPointer<CmrCaptureScreen> shown(screen);
        // Taking the screen off the navigator leads to its deletion, which may come a little
        // later, hence the wait.
        m_window->navigator().pop();
        QTRY_VERIFY(!shown);

        // The awaited answer falls due only now, with the screen gone. processEvents() lets a step
        // that is still alive run on, so any use of the deleted controller would happen here and
        // not in a later test.
        clock->advance(wait);
        QCoreApplication::processEvents();
        // A note closed before it showed leaves no draft; one closed before its save was done
        // stays a draft on the device.
        QCOMPARE(m_window->root().cmrDrafts().load(plannerPhone).has_value(), submitting);
    }

    // The office's PDF is kept in the program's documents and opens in the desktop's viewer,
    // with nothing put on the clipboard; a viewer that cannot open it is said to have failed,
    // with the place of the file.
    void theOfficePdfOpensInTheViewer_data()
    {
        QTest::addColumn<bool>("viewerOpens");
        QTest::newRow("opened") << true;
        QTest::newRow("no viewer") << false;
    }
    void theOfficePdfOpensInTheViewer()
    {
        QFETCH(bool, viewerOpens);
        auto viewer = std::make_shared<RecordingUrlLauncher>();
        // A local PDF is opened through a file URL, so taking that scheme away is what makes the
        // viewer fail.
        if (!viewerOpens)
            viewer->unavailableSchemes = {u"file"_s};
        showWindowOver(nullptr, viewer);
        CmrCaptureScreen *screen = openNewNote(planner());
        QVERIFY(screen);
        // Started after the note has opened, so notices from the opening are not counted and the
        // export has to post exactly one.
        QSignalSpy posted(&m_window->root().notices(), &Notices::posted);

        screen->action(u"exportPdf"_s)->click();
        QVERIFY(answerDialog(u"cmrRedCopy"_s, u"noRed"_s));

        const QString pdf = keptPdf(screen->controller().document());
        // The launcher records the address also when it cannot open it, so the same check serves
        // both rows.
        QTRY_COMPARE(viewer->opened, QList{QUrl::fromLocalFile(pdf)});
        QVERIFY(QFileInfo::exists(pdf));
        QTRY_COMPARE(posted.size(), 1);
        // The red copy was declined, hence 3 copies in the notice. The failure names no number,
        // but it gives the path just the same.
        QCOMPARE(posted.first().first().toString(),
                 (viewerOpens ? u"PDF: 3 копії CMR + додатки"_s
                              : u"PDF створено, але не вдалося відкрити"_s)
                     + u":\n"_s + QDir::toNativeSeparators(pdf));
        QVERIFY(m_window->root().clipboard().text().isEmpty());
    }

    // A saved note tells what happened, and only that: saved, where its PDF lies, and whether
    // the desktop opened (or shared) it.
    void aSavedNoteSaysWhereItsPdfIs_data()
    {
        // The words depend on whether the PDF could be opened or shared and not on who saved the
        // note, so the office and the driver share the same two texts.
        QTest::addColumn<bool>("office");
        QTest::addColumn<bool>("viewerOpens");
        QTest::addColumn<QString>("said");
        const QString opened = u"CMR збережено + PDF"_s;
        const QString notOpened = u"CMR збережено. PDF створено, але не вдалося відкрити"_s;
        QTest::newRow("office, opened") << true << true << opened;
        QTest::newRow("office, no viewer") << true << false << notOpened;
        QTest::newRow("driver, shared") << false << true << opened;
        QTest::newRow("driver, nothing to share with") << false << false << notOpened;
    }
    void aSavedNoteSaysWhereItsPdfIs()
    {
        QFETCH(bool, office);
        QFETCH(bool, viewerOpens);
        const AuthSession session
            = office ? planner() : AuthSession(driverPhone, u"brenmoor"_s, u"Dan"_s, {u"driver"_s});
        QFETCH(QString, said);
        auto viewer = std::make_shared<RecordingUrlLauncher>();
        if (!viewerOpens)
            viewer->unavailableSchemes = {u"file"_s};
        showWindowOver(std::make_shared<NoteSavingBackend>(), viewer);
        CmrCaptureScreen *screen = openNewNote(session);
        QVERIFY(screen);
        // Worked out before the save; after it the test does not touch the screen again.
        const QString pdf = keptPdf(screen->controller().document());
        QStringList notices;
        connect(&m_window->root().notices(), &Notices::posted, this,
                [&notices](const QString &text) { notices.append(text); });

        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QVERIFY(answerDialog(u"cmrRedCopy"_s, u"withRed"_s));

        const QString notice = said + u":\n"_s + QDir::toNativeSeparators(pdf);
        QTRY_VERIFY2(notices.contains(notice), qPrintable(notices.join(u" | "_s)));
        QVERIFY(QFileInfo::exists(pdf));
        // The driver's PDF reaches the launcher in the same way as the office's, as one file URL,
        // whether or not it can be opened.
        QCOMPARE(viewer->opened, QList{QUrl::fromLocalFile(pdf)});
        // The save says it once; the PDF's own notices are gone (the share sheet may say its).
        for (const QString &told : std::as_const(notices)) {
            QVERIFY2(!told.startsWith(u"CMR"_s) || told == notice, qPrintable(told));
            QVERIFY2(!told.startsWith(u"PDF"_s), qPrintable(told));
        }
    }

    // A note saved while the print question is dismissed has no PDF, and is not said to.
    void aNoteSavedWithoutPrintingSaysSo()
    {
        showWindowOver(std::make_shared<NoteSavingBackend>(),
                       std::make_shared<RecordingUrlLauncher>());
        CmrCaptureScreen *screen = openNewNote(planner());
        QVERIFY(screen);
        const QString pdf = keptPdf(screen->controller().document());
        QStringList notices;
        connect(&m_window->root().notices(), &Notices::posted, this,
                [&notices](const QString &text) { notices.append(text); });

        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        // answerDialog() can only press a button, so the question is found by hand and then
        // rejected, as closing it would do. The lookup stands inside the macro because it has to
        // be repeated until the dialog shows.
        QDialog *question = nullptr;
        QTRY_VERIFY((question = screen->findChild<QDialog *>(u"cmrRedCopy"_s)) != nullptr
                    && question->isVisible());
        question->reject();
        // Compares the whole list, so this has to be the only notice since the save began.
        QTRY_COMPARE(notices, QStringList{u"CMR збережено, PDF не створено"_s});
        QVERIFY(!QFileInfo::exists(pdf));
    }

    // A note that the backend refused is not saved, even with its event in the journal: the
    // user is told so and the note stays open as a draft, to be saved again.
    void aRefusedNoteIsNotSaved()
    {
        auto backend = std::make_shared<NoteSavingBackend>();
        backend->refuseNotes = true;
        showWindowOver(backend, std::make_shared<RecordingUrlLauncher>());
        CmrCaptureScreen *screen = openNewNote(planner());
        QVERIFY(screen);
        // finished is the controller's word that the note is done; it must not be sent for a
        // refused one.
        QSignalSpy finished(&screen->controller(), &CmrCaptureController::finished);
        QStringList notices;
        connect(&m_window->root().notices(), &Notices::posted, this,
                [&notices](const QString &text) { notices.append(text); });

        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        // No question about the red copy is answered before this: the refusal has to come ahead of
        // the print question.
        QTRY_COMPARE(notices, QStringList{u"Помилка збереження CMR"_s});
        // The event went through although the note did not; that is the state from which the
        // second save has to go on.
        QCOMPARE(backend->journal.size(), 1);
        QVERIFY(!screen->controller().saving());
        QCOMPARE(finished.size(), 0);
        QCOMPARE(m_window->navigator().top(), static_cast<QWidget *>(screen));
        QVERIFY(m_window->root().cmrDrafts().load(plannerPhone).has_value());

        // Saved again once the backend takes it: the journal has the note once.
        backend->refuseNotes = false;
        // The same button on the same screen, so the note has to be in a state that allows another
        // save. This time the backend takes it and the print question follows.
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QVERIFY(answerDialog(u"cmrRedCopy"_s, u"noRed"_s));
        QTRY_VERIFY(notices.last().startsWith(u"CMR збережено + PDF:\n"_s));
        QCOMPARE(backend->finishedNotes().size(), 1);
        QCOMPARE(backend->journal.size(), 1);
    }

    // A planner makes the note for a driver, the one the route panel opened it for or the one
    // he picked: it is stored, journalled and printed under that driver.
    void aNoteForAChosenDriverIsHis_data()
    {
        QTest::addColumn<bool>("picked");
        QTest::newRow("opened for the driver") << false;
        QTest::newRow("driver picked") << true;
    }
    void aNoteForAChosenDriverIsHis()
    {
        QFETCH(bool, picked);
        auto backend = std::make_shared<NoteSavingBackend>();
        showWindowOver(backend, std::make_shared<RecordingUrlLauncher>());
        // In the first row the request names the driver. In the other its phone is empty and the
        // driver is picked once the note is open.
        auto *screen = m_window->push<CmrCaptureScreen>(m_window->screens().cmrCapture(
            planner(), CmrCaptureRequest{.driverPhone = picked ? QString() : driverPhone}));
        QVERIFY(screen);
        QVERIFY(answerDialog(u"cmrBlankChoice"_s, u"blankBrenmoor"_s));
        QTRY_VERIFY(screen->controller().opened());
        // The list is filled from the backend's users, so it is waited for before a driver is
        // picked from it by phone.
        QTRY_COMPARE(screen->controller().officeDrivers().size(), 1);
        if (picked)
            screen->controller().pickOfficeDriver(driverPhone);
        // The blank names him in box 16 from the start, never the planner who makes the note.
        const QString box16
            = CmrFieldAccessor::read(screen->controller().document(), CmrFieldId::carrier);
        QVERIFY2(box16.contains(u"Driver: Dan Visser"_s), qPrintable(box16));
        QVERIFY2(!box16.contains(u"Olga"_s), qPrintable(box16));
        const QString pdf = keptPdf(screen->controller().document());

        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QVERIFY(answerDialog(u"cmrRedCopy"_s, u"noRed"_s));
        QTRY_VERIFY(QFileInfo::exists(pdf));
        QTRY_COMPARE(backend->finishedNotes().size(), 1);
        const CmrCloudRecord stored = backend->finishedNotes().first();
        // The driver has to stand in both places, on the stored record and in the document inside
        // it; the journal's copy is checked separately below.
        QCOMPARE(stored.driverPhone, driverPhone);
        QCOMPARE(stored.document.driverId, driverPhone);
        QCOMPARE(stored.document.driverName, u"Dan Visser"_s);
        QCOMPARE(backend->journal.size(), 1);
        QCOMPARE(backend->journal.first().driverId, driverPhone);
        // With "-" as its output file, pdftotext writes the text to standard output, where the
        // test can read it.
        const QString printed = PdfTools::poppler(u"pdftotext"_s, {pdf, u"-"_s});
        QVERIFY2(printed.contains(u"Driver: "_s + driverPhone), qPrintable(printed));
        // Searches the whole printed text, so the planner's number must not turn up in any box or
        // on any copy.
        QVERIFY(!printed.contains(plannerPhone));
    }

    // Box 16 names the carrier of the company's profile as it stands now, in the planner's note
    // (whose session carries no profile) and in the driver's (whose session carries the profile
    // read at his sign-in, before it was saved), on the blank and in the PDF.
    void theCarrierIsTheCompanysProfile_data()
    {
        QTest::addColumn<AuthSession>("session");
        QTest::addColumn<bool>("printed");
        // The profile the driver's session carries has a company id and no legal name. A note that
        // preferred it to the backend's could not show the expected carrier.
        CompanyProfile before;
        before.companyId = u"brenmoor"_s;
        const AuthSession signedInBefore(driverPhone, u"brenmoor"_s, u"Dan"_s, {u"driver"_s},
                                         {.cargoCard = CargoCard{.cardNumber = u"CC31611500001"_s,
                                                                 .driverPhone = driverPhone,
                                                                 .driverName = u"Dan Visser"_s,
                                                                 .companyId = u"brenmoor"_s},
                                          .companyProfile = before});
        QTest::newRow("planner, on the blank") << planner() << false;
        QTest::newRow("driver, on the blank") << signedInBefore << false;
        QTest::newRow("planner, printed") << planner() << true;
        QTest::newRow("driver, printed") << signedInBefore << true;
    }
    void theCarrierIsTheCompanysProfile()
    {
        QFETCH(AuthSession, session);
        QFETCH(bool, printed);
        showWindowOver(std::make_shared<NoteSavingBackend>(),
                       std::make_shared<RecordingUrlLauncher>());
        CmrCaptureScreen *screen = openNewNote(session);
        QVERIFY(screen);
        // The name, the address and the VAT number have to come first and in this order; lines
        // that follow them, such as the driver's, are not compared here.
        const QString box16
            = CmrFieldAccessor::read(screen->controller().document(), CmrFieldId::carrier);
        QVERIFY2(
            box16.startsWith(carrierName + u"\nWaalhaven 12, Rotterdam\nVAT: NL001234567B01"_s),
            qPrintable(box16));
        if (!printed)
            return;
        const QString pdf = keptPdf(screen->controller().document());
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
        QVERIFY(answerDialog(u"cmrRedCopy"_s, u"noRed"_s));
        QTRY_VERIFY(QFileInfo::exists(pdf));
        const QString text = PdfTools::poppler(u"pdftotext"_s, {pdf, u"-"_s});
        // Without the red copy the PDF holds 3 copies, so the carrier's name and VAT number are
        // each expected 3 times in the whole text.
        QCOMPARE(text.count(carrierName), 3);
        QCOMPARE(text.count(u"VAT: NL001234567B01"_s), 3);
    }

    // A route that could not be read is said to be so, the note stays as it was, and the route
    // editor opens only on a route that was read, never as an empty one.
    void aRouteThatCannotBeReadIsSaidSo()
    {
        auto route = std::make_shared<MemoryRouteBackend>();
        route->failReads = true;
        auto clock = std::make_shared<VirtualClock>(QDateTime::currentDateTime());
        auto positions = std::make_shared<ScriptedPositionSource>(*clock);
        positions->enqueueAnswer({std::nullopt});
        m_window = std::make_unique<WindowHarness>(
            TestRoot{.clock = clock, .positionSource = positions, .dataSender = route});
        QVERIFY(m_window->show());
        CmrCaptureScreen *screen = openNewNote(planner());
        QVERIFY(screen);
        // A copy of the note, to show after both failed reads that nothing in it has changed.
        const CmrDocument before = screen->controller().document();
        QSignalSpy posted(&m_window->root().notices(), &Notices::posted);

        screen->action(u"editRoute"_s)->click();
        // The count goes up by one with each action, which ties each notice to the click before
        // it.
        QTRY_COMPARE(posted.size(), 1);
        QCOMPARE(posted.last().first().toString(), u"Не вдалося завантажити дані"_s);
        QVERIFY(!screen->findChild<PlannedRouteSheet *>());
        screen->action(u"refreshFromRoute"_s)->click();
        QTRY_COMPARE(posted.size(), 2);
        QCOMPARE(posted.last().first().toString(), u"Не вдалося завантажити дані"_s);
        QCOMPARE(screen->controller().document(), before);

        // The same window and the same note: nothing but the reads has changed, so it was the
        // failed read that kept the editor shut.
        route->failReads = false;
        screen->action(u"editRoute"_s)->click();
        QTRY_VERIFY(screen->findChild<PlannedRouteSheet *>());
    }

    // The route editor's place picker offers the firms and pins read as it opens: a place two
    // firms share asks which one, and the firm chosen is a stop there that renames nothing.
    void theRouteEditorAsksForTheFirm()
    {
        auto route = std::make_shared<MemoryRouteBackend>();
        // The place is one saved name, and both firms carry its location id, the name in small
        // letters with dashes. Sharing that id is what makes the picker ask.
        route->savedNames = {u"Waalhaven Container Depot"_s};
        for (const auto &[id, name] : {std::pair{u"f1"_s, u"Rijnmond Chassis Service"_s},
                                       std::pair{u"f2"_s, u"North Sea Reefer Repair"_s}})
            route->firms.append(
                {.firmId = id, .locationId = u"waalhaven-container-depot"_s, .firmName = name});
        auto clock = std::make_shared<VirtualClock>(QDateTime::currentDateTime());
        auto positions = std::make_shared<ScriptedPositionSource>(*clock);
        positions->enqueueAnswer({std::nullopt});
        // The window of init() goes first, with the translation it installed.
        m_window.reset();
        m_window = std::make_unique<WindowHarness>(
            TestRoot{.clock = clock, .positionSource = positions, .dataSender = route});
        QVERIFY(m_window->show());
        CmrCaptureScreen *screen = openNewNote(planner());
        QVERIFY(screen);
        screen->action(u"editRoute"_s)->click();
        PlannedRouteSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = screen->findChild<PlannedRouteSheet *>()));
        // Buttons in this test are found by the text they show, so a change of wording has to be
        // made here as well.
        QTest::mouseClick(shownButton(sheet, u"Наступна локація маршруту"_s), Qt::LeftButton);
        auto *picker = openedDialog<ManualGateDialog>(sheet);
        QVERIFY(picker);
        typeText(picker->findChild<QLineEdit *>(), u"Waalh"_s);
        auto *list = picker->findChild<DbSuggestList *>();
        // The two firms still make a single row for the place; which of them is meant is asked
        // only after the row has been clicked.
        const QList<QListWidgetItem *> rows
            = list->findItems(u"Waalhaven Container Depot"_s, Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        // The rows of a list are not widgets, so the click goes to the viewport, at the middle of
        // the row's rectangle.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(rows.first()).center());
        auto *chooser = openedDialog<FirmChooserDialog>(picker);
        QVERIFY(chooser);
        QTest::mouseClick(shownButton(chooser, u"North Sea Reefer Repair"_s), Qt::LeftButton);
        QTRY_COMPARE(route->stops.size(), 1);
        // The whole list of writes is compared: one stop added under the firm's name, and no write
        // that would rename the place.
        QCOMPARE(route->writes, QStringList{u"add North Sea Reefer Repair 1"_s});
        QCOMPARE(route->stops.first().locationId, u"waalhaven-container-depot"_s);
        // Closes the editor before the test ends, so it is not still open when cleanup() takes the
        // window down.
        sheet->reject();
    }

    // The notices that carry a number read as they always did, for as long.
    void aNoticeIsWordedWithItsNumber_data()
    {
        using Kind = CmrNotice::Kind;
        // The number is a count in four of the rows and a box number in the one for dropped text;
        // the wording puts it in as it is.
        QTest::addColumn<CmrNotice>("notice");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("seconds");
        QTest::newRow("planning opened") << CmrNotice{Kind::planningOpened, 7}
                                         << u"📋 CMR: дані з завдання планера (7 полів)"_s << 4;
        QTest::newRow("text dropped")
            << CmrNotice{Kind::textDropped, 9} << u"Поле 9: текст вставлено"_s << 2;
        QTest::newRow("planning photo") << CmrNotice{Kind::planningPhotoApplied, 5}
                                        << u"Planning OCR: 5 полів → CMR + маршрут"_s << 3;
        QTest::newRow("places added")
            << CmrNotice{Kind::placesAdded, 2} << u"✅ CMR → маршрут: додано 2 точок"_s << 4;
        QTest::newRow("pdf") << CmrNotice{Kind::pdfMade, 4} << u"PDF: 4 копії CMR + додатки"_s << 3;
    }
    void aNoticeIsWordedWithItsNumber()
    {
        QFETCH(CmrNotice, notice);
        const CmrNoticeWording wording = CmrNoticeWording::of(notice);
        // QTEST fetches the expected value from the column of that name, which is why the text has
        // no QFETCH of its own.
        QTEST(wording.text, "text");
        QFETCH(int, seconds);
        QCOMPARE(wording.duration, std::chrono::milliseconds(std::chrono::seconds(seconds)));
    }

    // The office part and the action for the blank's window are not there at all for a driver,
    // while the chip row exists and is just not visible. Code that uses the first two has to allow
    // for null.
    void aDriverSeesNoOfficeParts()
    {
        CmrCaptureScreen *screen
            = openNewNote(AuthSession(u"31600000049"_s, u"brenmoor"_s, u"Dirk"_s, {u"driver"_s}));
        QVERIFY(screen);
        QVERIFY(!screen->officePart());
        QVERIFY(!screen->action(u"blankWindow"_s));
        QVERIFY(!screen->chipRow()->isVisible());
        QCOMPARE(screen->planningButton()->text(), u"📎 Planning"_s);
    }

    // A chip of a pasted planning text dragged in this window is taken by another process.
    void aChipDraggedHereIsTakenByAnotherProcess()
    {
        CmrCaptureScreen *screen = openNewNote(planner());
        QVERIFY(screen);
        // The task is started and not awaited; the chip row's appearance is the sign that the text
        // has been applied.
        launch(screen->controller().applyPlanningText(planningText));
        QTRY_VERIFY(screen->chipRow()->isVisible());
        QCOMPARE(screen->planningButton()->text(), u"✓ Planning"_s);
        auto *chip = screen->chipRow()->findChild<CmrPlanningChip *>();
        QVERIFY(chip);
        // The chip is named after the first line of the planning text, and the other process is
        // expected to report the same words.
        QCOMPARE(chip->text(), u"TRANSPORTOPDRACHT 4711"_s);

        // The drag runs its own loop until the pointer is released; Escape ends it here.
        QTimer::singleShot(0, chip, [] {
            // Escape goes to the widget with the focus, or to the active window when none has it.
            // It is queued before the pointer moves, because the move does not return while the
            // drag runs.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : QApplication::activeWindow(),
                            Qt::Key_Escape);
        });
        QTest::mousePress(chip, Qt::LeftButton, {}, QPoint(4, 4));
        // Moves four times the distance at which a press turns into a drag, so it cannot pass for
        // a click: with a distance of 10 the pointer goes from x = 4 to x = 44.
        QTest::mouseMove(chip, QPoint(4 + 4 * QApplication::startDragDistance(), 4));
        QTest::mouseRelease(chip, Qt::LeftButton, {}, QPoint(8, 4));

        // The path of the other program comes from the environment. Without it the test fails
        // instead of being skipped, so a wrong setup does not go unnoticed.
        const QString taker = qEnvironmentVariable("TRABBET_DRAG_BUS_TAKER");
        QVERIFY2(!taker.isEmpty(), "TRABBET_DRAG_BUS_TAKER is not set");
        QProcess other;
        other.start(taker, {});
        // Waits up to 30 seconds for the other program to end, because its exit code and its whole
        // output are read next.
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(other.readAllStandardOutput()).trimmed(),
                 u"TRANSPORTOPDRACHT 4711"_s);
        // The drag was taken, not merely read: this window finds nothing on the bus any more.
        QVERIFY(!m_window->root().dragBus().peek());
    }

    // In place the module id "cmr" gives the list of notes, in a window of its own the capture
    // screen. Both widgets are held by a unique_ptr and go at the end of the test, before
    // cleanup() drops the window whose services they were given.
    void theDesktopShellOpensTheRealCmrScreens()
    {
        const DeskModuleScreens::Services services = m_window->screens().deskModules();
        const std::unique_ptr<QWidget> app
            = DeskModuleScreens::inPlace(u"cmr"_s, planner(), services);
        QVERIFY(qobject_cast<CmrDocumentsListScreen *>(app.get()));
        const std::unique_ptr<QWidget> module
            = DeskModuleScreens::inWindow(u"cmr"_s, planner(), services);
        QVERIFY(qobject_cast<CmrCaptureScreen *>(module.get()));
    }

    // The rows hit one record through different fields: container, part of the phone, start of the
    // trip key and carrier. Case does not matter, and a search of blanks alone finds the note
    // instead of hiding it.
    void theListSearchesItsNotes_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("found");
        QTest::newRow("container, lower case") << u"msku"_s << true;
        QTest::newRow("part of the phone") << u"612345"_s << true;
        QTest::newRow("trip key") << u"cmr:17"_s << true;
        QTest::newRow("carrier") << u"brenmoor trans"_s << true;
        QTest::newRow("nothing like it") << u"TGHU"_s << false;
        QTest::newRow("blank") << u"  "_s << true;
    }
    void theListSearchesItsNotes()
    {
        QFETCH(QString, search);
        QFETCH(bool, found);
        // The record is filled by hand and given to matches() directly, so neither a window nor a
        // backend takes part. TGHU stands in none of its fields, which makes it the search that
        // finds nothing.
        CmrCloudRecord record;
        record.containerNumber = u"MSKU1234565"_s;
        record.tripId = u"cmr:1778572800000"_s;
        record.cmrId = u"1778572800000"_s;
        record.driverPhone = u"31612345678"_s;
        record.document.carrierName = u"Brenmoor Transport B.V."_s;
        QCOMPARE(CmrDocumentsList::matches(record, search), found);
    }
};

QTEST_MAIN(TestCmrCaptureScreen)
#include "tst_cmr_capture_screen.moc"
