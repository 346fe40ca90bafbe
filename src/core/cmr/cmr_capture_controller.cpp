/*
 * Runs the editing of one CMR note: it opens a stored draft or sets up a new note, merges planning
 * text, photos, route stops and terminal visits into it, then submits it and makes its PDF. The
 * steps share m_document, the note as shown, and m_tracker, which records where the text of each
 * box came from. start() launches the opening, and show() marks the note as open. persistDraft()
 * stores it on the device and launches a copy to the backend. The steps are coroutines, so shared
 * state can change across a co_await.
 */
#include "cmr_capture_controller.h"

#include "cmr_cloud_store.h"
#include "cmr_draft_store.h"
#include "cmr_dropped_text.h"
#include "cmr_field_accessor.h"
#include "cmr_logging.h"
#include "cmr_pdf_service.h"
#include "cmr_planning_text.h"
#include "cmr_route_bridge.h"
#include "cmr_route_places.h"
#include "cmr_terminal_times_store.h"
#include "cmr_visit_sections.h"
#include "recognizer_photo_text.h"
#include "registry_vehicle_lookup.h"

#include "core/auth/app_roles.h"
#include "core/auth/role_access.h"
#include "core/catalog/app_module_registry.h"
#include "core/fleet_chat/fleet_chat_service.h"
#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"
#include "core/platform/clock.h"
#include "core/vehicles/vehicle_registry_service.h"
#include "services/backend/data_sender.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using F = CmrFieldId;

// The boxes a planning input can fill, in the order they are counted.
constexpr std::array planningBoxes{
    F::sender,
    F::consignee,
    F::placeOfDelivery,
    F::placeAndDateTakingOver,
    F::attachedDocuments,
    F::marksAndNumbers,
    F::packingMethod,
    F::goodsDescription,
    F::grossWeightKg,
    F::packageCount,
    F::senderInstructions,
    F::specialAgreements,
    F::freightPayment,
    F::establishedAt,
};

// The boxes that scanPhoto() marks as filled automatically after a terminal photo, when they hold
// text.
constexpr std::array terminalPaperBoxes{F::marksAndNumbers, F::packingMethod, F::goodsDescription,
                                        F::carrierReservations};

// Brings container and seal numbers to one form before they are compared, so " ab12 " and "AB12"
// raise no question.
QString upperTrimmed(const QString &text)
{
    return text.trimmed().toUpper();
}

// Drops everything but digits: "2 200 kg" becomes "2200". Text without digits gives an empty
// string.
QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits.append(c);
    }
    return digits;
}

} // namespace

// The helpers are built on one another: the vehicle lookup uses the registry, and the CMR
// controller uses the lookup and the photo reader. Members are initialised in the order they are
// declared, so the declarations must keep that order.
CmrCaptureController::CmrCaptureController(AuthSession session, CmrCaptureRequest request,
                                           Services services, CmrCapturePrompts &prompts,
                                           QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_request(std::move(request))
    , m_services(std::move(services))
    , m_prompts(prompts)
    , m_registry(std::make_unique<VehicleRegistryService>(m_services.preferences,
                                                          m_services.backend, m_services.clock))
    , m_vehicles(std::make_unique<RegistryVehicleLookup>(*m_registry))
    , m_photoText(std::make_unique<RecognizerPhotoText>(m_services.recognizer))
    , m_cmr(std::make_unique<CmrController>(m_services.backend, *m_vehicles, *m_photoText,
                                            m_services.positions, m_services.clock))
    , m_cloud(
          std::make_unique<CmrCloudStore>(m_services.backend, m_services.drafts, m_services.clock))
    , m_pdf(std::make_unique<CmrPdfService>(m_services.pdfFolder, m_services.shareSheet))
    , m_routePlaces(std::make_unique<CmrRoutePlaces>(m_services.backend, m_services.places))
    , m_officeDriverPhone(m_request.driverPhone.trimmed())
{
    // Throws when the part is missing. The destructor does not run for an object whose constructor
    // threw, so no draft is stored in that case.
    AppModuleRegistry::requireActive(u"cmr"_s);
    connect(&m_services.terminalTimes, &CmrTerminalTimesStore::visitsChanged, this,
            &CmrCaptureController::onTerminalTimesChanged);
}

CmrCaptureController::~CmrCaptureController()
{
    // Only the device's copy: a backend write cannot outlive the services it runs on.
    if (!m_loading && !m_submitted)
        m_services.drafts.save(m_blankKind, m_document, routePhone());
}

// For the office two tasks run side by side and either may end first. loadOfficeDrivers() updates
// a note that is already open, while a note set up later finds the names in m_officeDrivers.
void CmrCaptureController::start()
{
    launch(openNote());
    if (isOffice())
        launch(loadOfficeDrivers());
}

bool CmrCaptureController::isOffice() const
{
    return RoleAccess::isOfficeOrganizer(m_session.effectiveRoles());
}

// Settles whose note this is: the phone given in the request comes first, then the driver picked
// in the office, then the session's own phone. Drafts are stored and planned stops are read under
// the result, so it must be the same phone when a draft is saved and when it is cleared.
QString CmrCaptureController::routePhone() const
{
    const QString given = m_request.driverPhone.trimmed();
    if (!given.isEmpty())
        return given;
    return m_officeDriverPhone.isEmpty() ? m_session.phone() : m_officeDriverPhone;
}

void CmrCaptureController::selectField(std::optional<CmrFieldId> field)
{
    m_selectedField = field;
    Q_EMIT changed();
}

// Picking a driver changes what routePhone() returns, unless the request named a phone. An empty
// phone falls back to the session's own.
void CmrCaptureController::pickOfficeDriver(const QString &phone)
{
    m_officeDriverPhone = phone.trimmed();
    // Before the note is open there is nothing to correct: setUpNewNote() puts the driver in
    // itself.
    if (m_opened) {
        m_document = withItsDriver(m_document);
        Q_EMIT changed();
    }
    // Overwriting is asked for because the places already in the note may come from another
    // driver's route.
    launch(refreshFromRoute(true));
}

void CmrCaptureController::tell(const CmrNotice &told)
{
    Q_EMIT notice(told);
}

// While this is set, persistDraft() and onTerminalTimesChanged() do nothing, so a step must clear
// it before it stores its result.
void CmrCaptureController::setLoading(bool loading)
{
    m_loading = loading;
    Q_EMIT changed();
}

// Clears the loading flag and marks the note as open before the signal, so that listeners see the
// finished state and a persistDraft() straight afterwards is not skipped.
void CmrCaptureController::show(const CmrDocument &document)
{
    m_document = document;
    m_loading = false;
    m_opened = true;
    Q_EMIT changed();
}

// Returns a changed copy; m_document stays as it is until the caller assigns the result.
CmrDocument CmrCaptureController::withTerminalTimes(const CmrDocument &document)
{
    return CmrVisitSections::applyToDocument(document, m_services.terminalTimes.visits());
}

bool CmrCaptureController::showsVisits(const CmrDocument &document) const
{
    return !CmrVisitSections::tripVisits(document, m_services.terminalTimes.visits()).isEmpty();
}

// Without a visit that belongs to this trip the marks stay untouched, so text from another source
// is not labelled as filled from the terminal times.
void CmrCaptureController::markTerminalBoxesWhenVisited(const CmrDocument &document)
{
    if (showsVisits(document)) {
        m_tracker.markAuto({F::senderInstructions, F::carrierReservations,
                            F::placeAndDateTakingOver, F::placeOfDelivery, F::goodsReceived});
    }
}

// Counts by content and not by change: a box that held text before the planning counts too. With
// text in the sender and gross weight boxes alone the result is 2. Zero is what the callers report
// as planning not recognised.
int CmrCaptureController::markPlanningBoxes(const CmrDocument &document)
{
    int count = 0;
    for (const CmrFieldId field : planningBoxes) {
        if (!CmrFieldAccessor::read(document, field).trimmed().isEmpty()) {
            m_tracker.markAuto(field);
            ++count;
        }
    }
    m_tracker.refreshEmptyStates(document);
    return count;
}

// Decides between a stored note and a new one. A record given in the request wins and skips the
// search. Otherwise a draft is looked for by container, phone and trip, and the user is asked what
// to do with it unless the request says to open it. Only then is the blank kind chosen and a new
// note set up.
LaunchedTask CmrCaptureController::openNote()
{
    // The carrier is the company's profile as it stands now: it may have been saved after the
    // sign-in, and an office session carries none.
    auto readingProfile = m_services.backend.fetchCompanyProfile(m_session.companyId());
    const ReadResult<std::optional<CompanyProfile>> profile = co_await readingProfile;
    m_companyProfile = profile.valueOr(std::nullopt);
    // A failed read and a company without a profile both fall back to the profile the session
    // carries.
    if (!m_companyProfile)
        m_companyProfile = m_session.companyProfile();
    if (m_request.existingRecord) {
        const CmrCloudRecord &record = *m_request.existingRecord;
        openExistingRecord(CmrDraftRecord{record.document, record.blankKind, record.driverPhone});
        co_return;
    }
    auto looking = m_cloud->loadForDriver(
        m_session.companyId(), m_request.rig.container.allValues(), routePhone(), m_request.tripId);
    const ReadResult<std::optional<CmrDraftRecord>> found = co_await looking;
    // A failed search is treated like no draft, so the user can still start a note.
    if (found.ok() && found->has_value()) {
        const CmrDraftRecord &draft = **found;
        if (m_request.openExisting) {
            openExistingRecord(draft);
            co_return;
        }
        auto asking = m_prompts.askDraftChoice();
        const CmrCapturePrompts::DraftChoice choice = co_await asking;
        if (choice == CmrCapturePrompts::DraftChoice::cancel) {
            // Cancelling ends the capture and leaves the draft that was found where it is.
            Q_EMIT finished();
            co_return;
        }
        if (choice == CmrCapturePrompts::DraftChoice::open) {
            openExistingRecord(draft);
            co_return;
        }
        discardDraft(draft);
    }
    auto choosing = m_prompts.chooseBlankKind();
    const CmrBlankKind chosen = co_await choosing;
    m_blankKind = chosen;
    bool planningApplied = false;
    bool routeChanged = false;
    // Both flags are passed by reference. They live in this coroutine's frame, which stays until
    // the awaited task has ended.
    auto settingUp = setUpNewNote(planningApplied, routeChanged);
    co_await settingUp;
    // One notice at most, with planning ahead of the route and the route ahead of the visits. When
    // planning was applied and the route changed places too, only the planning notice with its box
    // count is shown.
    if (planningApplied) {
        tell({CmrNotice::Kind::planningOpened, m_planningBoxCount});
    } else if (routeChanged) {
        tell({CmrNotice::Kind::routeOpened});
    } else if (showsVisits(m_document)) {
        tell({CmrNotice::Kind::terminalTimesOpened});
    }
}

// Removes the draft from the device at once and from the backend in a launched task. The device
// finds drafts by phone and by container, so both entries have to go.
void CmrCaptureController::discardDraft(const CmrDraftRecord &found)
{
    m_services.drafts.clear(routePhone());
    const QString container = m_request.rig.container.allValues();
    if (!container.isEmpty())
        m_services.drafts.clearContainerIndex(container);
    const QString linked = found.document.effectiveLinkedContainer();
    // The draft may be linked to another container than the request's rig; its index entry is
    // cleared as well, but not twice for the same number.
    if (!linked.isEmpty() && linked != container)
        m_services.drafts.clearContainerIndex(linked);
    // The draft's own container comes first as the backend key, and the request's is used when the
    // draft has none.
    launch(deleteFromCloud(linked.isEmpty() ? container : linked,
                           CmrCloudRecord::resolveTripKey(found.document)));
}

// The keys are taken by value because the launched coroutine can outlive the caller's locals. A
// failure is only logged: the new note does not depend on it.
LaunchedTask CmrCaptureController::deleteFromCloud(QString container, QString tripKey)
{
    auto deleting = m_cloud->deleteForKeys(m_session.companyId(), container, tripKey);
    const bool deleted = co_await deleting;
    if (!deleted)
        qCInfo(lcCmr).noquote() << u"[CMR] discarded draft kept in the backend"_s;
}

// Builds the note in layers: the empty draft, the carrier, the driver, the newest planning task
// from the chat, the terminal visits and last the route. Each layer works on the result of the one
// before, so their order decides which text stands in a box that several can fill. The note is a
// local until show(), so the screen does not see it half built. The flags tell openNote() which
// notice to give.
Guarded<> CmrCaptureController::setUpNewNote(bool &planningApplied, bool &routeChanged)
{
    CmrController::DraftSetup setup{.companyId = m_session.companyId(),
                                    .driverId = m_session.phone(),
                                    .liveStatus = m_request.liveStatus,
                                    .tripId = m_request.tripId,
                                    .rig = m_request.rig,
                                    .container = m_request.container,
                                    .tookContainerAt = m_request.tookContainerAt};
    auto creating = m_cmr->createDraft(m_session, setup);
    CmrDocument note = co_await creating;
    if (m_companyProfile)
        note = CmrController::withCarrier(note, *m_companyProfile);
    // The draft was created with the session's phone as the driver; for a note that belongs to
    // another driver this replaces it.
    note = withItsDriver(note);

    FleetChatService chat({m_services.backend, m_services.locale});
    auto reading = chat.fetchMessages(m_session.companyId());
    const ReadResult<QList<ChatMessage>> messages = co_await reading;
    // Without the chat the note opens without a planning task.
    std::optional<ChatMessage> task;
    for (const ChatMessage &message : messages.valueOr({})) {
        // Keeps the newest task whatever the order of the messages: of tasks from 08:00 and 10:00
        // the later one is used. With equal times the first in the list stays.
        if (message.isPlanningTask() && (!task || message.createdAt > task->createdAt))
            task = message;
    }
    if (task) {
        note = CmrController::applyPlanningText(note, task->body);
        planningApplied = true;
    }

    // The visits must be loaded before withTerminalTimes() reads them. A change signal during this
    // step is ignored, as the note is not open yet.
    m_services.terminalTimes.ensureLoaded(m_session.phone());
    note = withTerminalTimes(note);

    auto fetching = m_services.backend.fetchPlannedStops(m_session.companyId(), routePhone());
    const ReadResult<QList<PlannedStop>> stops = co_await fetching;
    // A failed read and an empty route both leave the note as it is, without a notice.
    if (stops.ok() && !stops->isEmpty()) {
        const CmrDocument routed
            = CmrRouteBridge::applyRouteToDocument(note, *stops, m_services.clock.now().date());
        // The route counts as a change only if one of these three boxes now differs. Stops that
        // lead to the same text leave the flag false. The comparison needs both versions, so the
        // note is replaced after it.
        routeChanged = routed.placeAndDateTakingOver != note.placeAndDateTakingOver
            || routed.placeOfDelivery != note.placeOfDelivery
            || routed.specialAgreements != note.specialAgreements;
        note = routed;
    }

    // The tracker is seeded once the layers are complete, and the marks for the route and the
    // visits are set on top of that.
    m_tracker.seedFromDocument(note);
    if (planningApplied) {
        m_planningApplied = true;
        // Counts over all the boxes of the form, so text from other layers is included.
        // markPlanningBoxes() counts just its own list.
        m_planningBoxCount = int(std::count_if(
            CmrFields::all().cbegin(), CmrFields::all().cend(), [&note](CmrFieldId field) {
                return !CmrFieldAccessor::read(note, field).trimmed().isEmpty();
            }));
    }
    if (routeChanged)
        m_tracker.markAuto({F::placeAndDateTakingOver, F::placeOfDelivery, F::specialAgreements});
    markTerminalBoxesWhenVisited(note);

    if (!m_request.container.containerType.trimmed().isEmpty()
        || !m_request.container.tareKg.trimmed().isEmpty()) {
        // The same note stands on both sides, so container and seal compare equal and raise no
        // question. The type and tare from the request play the part of the photo's values.
        auto settling = resolvePhotoVsPlanning(
            note, note, {m_request.container.containerType, m_request.container.tareKg});
        note = co_await settling;
    }
    show(note);
    persistDraft();
}

// Terminal visits are applied afresh, as they may have changed since the draft was stored. The
// note is then stored again at once under routePhone(), whatever phone the draft carried.
void CmrCaptureController::openExistingRecord(const CmrDraftRecord &draft)
{
    m_services.terminalTimes.ensureLoaded(m_session.phone());
    CmrDocument note = withTerminalTimes(draft.document);
    // A stored note keeps the carrier it was made with; one made without gets the company's.
    const bool hasCarrier = !note.carrierName.isEmpty() || !note.carrierAddress.isEmpty()
        || !note.carrierVat.isEmpty();
    if (!hasCarrier && m_companyProfile)
        note = CmrController::withCarrier(note, *m_companyProfile);
    m_tracker.seedFromDocument(note);
    markTerminalBoxesWhenVisited(note);
    m_blankKind = draft.blankKind;
    show(note);
    persistDraft();
}

LaunchedTask CmrCaptureController::loadOfficeDrivers()
{
    auto reading = m_services.backend.fetchCompanyUsers(m_session.companyId());
    const ReadResult<QList<UserRow>> users = co_await reading;
    if (!users.ok())
        co_return;
    // Cleared only after a successful read, so a failure keeps the list there was.
    m_officeDrivers.clear();
    for (const UserRow &row : *users) {
        // A user may have the role in either column, so both are parsed together; someone with
        // several roles is listed as long as driver is among them.
        if (AppRoles::parseField(row.value(u"role"_s), row.value(u"roles"_s)).contains(u"driver"_s))
            m_officeDrivers.append(row);
    }
    // The driver's name is known now.
    if (m_opened)
        m_document = withItsDriver(m_document);
    Q_EMIT changed();
}

// Does nothing while a step is loading, when m_document is not settled, or after a submission,
// when the draft has been cleared.
void CmrCaptureController::persistDraft()
{
    if (m_loading || m_submitted)
        return;
    const QString owner = routePhone();
    // The device copy is written first and does not depend on the backend being reachable.
    m_services.drafts.save(m_blankKind, m_document, owner);
    // Never waited for: the next change stores the whole note again.
    launch(mirrorToCloud(m_blankKind, m_document, owner));
}

// Works on its own copies, so edits made while the write is under way do not change what is being
// stored.
LaunchedTask CmrCaptureController::mirrorToCloud(CmrBlankKind blankKind, CmrDocument document,
                                                 QString owner)
{
    auto saving = m_cloud->save(blankKind, document, owner);
    const bool stored = co_await saving;
    if (!stored)
        qCInfo(lcCmr).noquote() << u"[CMR] draft not mirrored to the backend"_s;
}

void CmrCaptureController::leave()
{
    persistDraft();
}

void CmrCaptureController::onTerminalTimesChanged()
{
    // A step that is loading replaces m_document when it ends, so a change made here in the
    // meantime would be lost.
    if (m_loading || !m_opened)
        return;
    m_document = withTerminalTimes(m_document);
    m_tracker.markAuto({F::senderInstructions, F::carrierReservations, F::placeAndDateTakingOver,
                        F::placeOfDelivery, F::goodsReceived});
    m_tracker.refreshEmptyStates(m_document);
    Q_EMIT changed();
    persistDraft();
}

void CmrCaptureController::editField(CmrFieldId field, const QString &text)
{
    // The carrier box is filled from the company profile and cannot be typed into. dropText()
    // refuses it too, but tells the user.
    if (field == F::carrier)
        return;
    m_document = CmrFieldAccessor::write(m_document, field, text);
    // The edited mark has a later use: scanPhoto() collects the boxes that carry it as typed by
    // hand.
    m_tracker.markEdited(field);
    m_tracker.refreshEmptyStates(m_document);
    Q_EMIT changed();
    persistDraft();
}

// Dropped text goes into one box, unless it looks like a whole planning message; then it is
// applied to the entire note and the target box plays no part.
LaunchedTask CmrCaptureController::dropText(CmrFieldId field, QString text)
{
    if (field == F::carrier) {
        tell({CmrNotice::Kind::carrierBoxIsOurs});
        co_return;
    }
    const std::optional<QString> resolved = CmrDroppedText::resolve(text);
    // No value means the dropped content could not be read, which the user is told. Content that
    // is merely blank is ignored without a notice.
    if (!resolved) {
        tell({CmrNotice::Kind::fileUnreadable});
        co_return;
    }
    const QString dropped = resolved->trimmed();
    if (dropped.isEmpty())
        co_return;
    if (CmrPlanningText::looksLikeFullPlanning(dropped)) {
        auto applying = applyPlanning(dropped);
        co_await applying;
        co_return;
    }
    m_document = CmrFieldAccessor::write(m_document, field, dropped);
    m_tracker.markEdited(field);
    m_selectedField = field;
    Q_EMIT changed();
    persistDraft();
    tell({CmrNotice::Kind::textDropped, CmrFields::box(field)});
}

// A launched entry point around applyPlanning(), which the other coroutines here await directly so
// that their own steps stay in order.
LaunchedTask CmrCaptureController::applyPlanningText(QString text)
{
    auto applying = applyPlanning(text);
    co_await applying;
}

// Replaces the note with one that has the planning merged in, stores it, and then offers its
// places to the route. The note is stored even when no box was filled; only the route is skipped
// in that case.
Guarded<> CmrCaptureController::applyPlanning(QString text)
{
    setLoading(true);
    CmrDocument note = CmrController::applyPlanningText(m_document, text);
    // Applied after the planning text, so the terminal times have the last word in the boxes both
    // can fill.
    note = withTerminalTimes(note);
    m_planningBoxCount = markPlanningBoxes(note);
    markTerminalBoxesWhenVisited(note);
    m_document = note;
    m_planningApplied = true;
    m_planningChips = CmrPlanningText::chipsFromPlanning(text);
    // Loading has to end before persistDraft(), which returns at once while it is set.
    setLoading(false);
    persistDraft();
    if (m_planningBoxCount == 0) {
        tell({CmrNotice::Kind::planningNotRecognised});
        co_return;
    }
    // pushPlaces() gives a notice of its own, so the user hears about the route first and about
    // the filled boxes second.
    auto pushing = pushPlaces();
    co_await pushing;
    tell({CmrNotice::Kind::planningApplied, m_planningBoxCount});
}

LaunchedTask CmrCaptureController::pastePlanningText()
{
    auto pasting = askAndApplyPlanningText();
    co_await pasting;
}

Guarded<> CmrCaptureController::askAndApplyPlanningText()
{
    auto asking = m_prompts.askPlanningText();
    const QString text = (co_await asking).trimmed();
    // A cancelled prompt and blank text are treated alike: the note stays as it is.
    if (text.isEmpty())
        co_return;
    auto applying = applyPlanning(text);
    co_await applying;
}

// Reads a photo into a copy of the note. A planning photo is handled much like planning text. A
// terminal photo is compared with the note as it was, and the user settles the differences before
// the result replaces it.
LaunchedTask CmrCaptureController::scanPhoto(CmrScanKind kind, QString imagePath)
{
    const bool planning = kind == CmrScanKind::planning;
    setLoading(true);
    QSet<CmrFieldId> typedBoxes;
    for (const CmrFieldId field : CmrFields::all()) {
        // The scan is told which boxes the user typed, so that it can tell them from boxes filled
        // automatically.
        if (m_tracker.source(field) == CmrFieldSource::edited)
            typedBoxes.insert(field);
    }
    auto scanning = m_cmr->scanPhoto(imagePath, m_document, kind, typedBoxes);
    const CmrController::ScanResult scanned = co_await scanning;
    if (!scanned.error.isEmpty()) {
        qCInfo(lcCmr).noquote() << u"[CMR] photo not read: "_s + scanned.error;
        // The note has not been touched at this point, so ending the loading state is all there is
        // to undo.
        setLoading(false);
        tell({CmrNotice::Kind::photoNotRecognised});
        co_return;
    }
    CmrDocument note = scanned.document;
    if (planning) {
        note = withTerminalTimes(note);
        m_planningBoxCount = markPlanningBoxes(note);
        markTerminalBoxesWhenVisited(note);
    } else {
        for (const CmrFieldId field : terminalPaperBoxes) {
            if (!CmrFieldAccessor::read(note, field).trimmed().isEmpty())
                m_tracker.markAuto(field);
        }
        m_tracker.refreshEmptyStates(note);
        // m_document still holds the note from before the scan and serves as the planning side, so
        // it must not be replaced until the questions are answered. The hints are empty because
        // the photo's values are already in the note.
        auto settling = resolvePhotoVsPlanning(note, m_document, {});
        note = co_await settling;
    }
    m_document = note;
    if (planning) {
        m_planningApplied = true;
        // The path is kept for submit(), which attaches the photo to the PDF. A later planning
        // photo replaces it.
        m_planningPhotoPath = imagePath;
    } else {
        m_terminalScanned = true;
        m_terminalPhotoPath = imagePath;
    }
    setLoading(false);
    // Nothing was recognised, so the user may paste the text instead. If he does, applyPlanning()
    // gives the notices; if not, the step ends here without one.
    if (planning && m_planningBoxCount == 0) {
        auto asking = m_prompts.askPasteAfterEmptyScan();
        const bool paste = co_await asking;
        if (paste) {
            auto pasting = askAndApplyPlanningText();
            co_await pasting;
        }
        co_return;
    }
    if (planning) {
        auto pushing = pushPlaces();
        co_await pushing;
        tell({CmrNotice::Kind::planningPhotoApplied, m_planningBoxCount});
    } else {
        tell({CmrNotice::Kind::terminalPhotoApplied});
    }
}

// Compares container type, tare, container number and seal, and asks only where both sides have a
// value and the two differ. The result starts as the photo's note. For the type and the two
// numbers, no answer means the planning value is kept and the box is marked as a mismatch. The
// notes are taken by value because the coroutine waits on prompts while the caller's state may
// change.
Guarded<CmrDocument> CmrCaptureController::resolvePhotoVsPlanning(CmrDocument photoNote,
                                                                  CmrDocument planningNote,
                                                                  PhotoHints hints)
{
    CmrDocument result = photoNote;

    const QString planningType = planningNote.packingMethod.trimmed();
    QString photoType = hints.containerType.trimmed();
    // The type is looked for in three places: the hint, then the goods description, then the
    // packing box if it differs from the planning.
    if (photoType.isEmpty())
        photoType = CmrPlanningText::extractTypeHint(photoNote.goodsDescription);
    if (photoType.isEmpty()
        && photoNote.packingMethod.trimmed().compare(planningType, Qt::CaseInsensitive))
        photoType = photoNote.packingMethod.trimmed();
    // Letter case does not count: "40hc" against "40HC" raises no question.
    if (!photoType.isEmpty() && !planningType.isEmpty()
        && photoType.compare(planningType, Qt::CaseInsensitive)) {
        auto asking = m_prompts.settleConflict(S::u(u"Тип контейнера"_s), photoType, planningType);
        const std::optional<QString> answer = co_await asking;
        const QString chosen = answer.value_or(QString()).trimmed();
        // With "45G1" on the photo, "40HC" in the planning and no answer, the box gets "40HC" and
        // the mismatch mark. An answer is written as given and marked as edited.
        result = result.copyWith({.packingMethod = chosen.isEmpty() ? planningType : chosen});
        if (chosen.isEmpty())
            m_tracker.markMismatch(F::packingMethod);
        else
            m_tracker.markEdited(F::packingMethod);
    }

    // The line break keeps digits at the end of one box from running into those at the start of
    // the next.
    const QString planningTare = CmrPlanningText::extractTareKg(planningNote.marksAndNumbers + u'\n'
                                                                + planningNote.goodsDescription);
    QString photoTare = hints.tareKg.trimmed();
    if (photoTare.isEmpty())
        photoTare = CmrPlanningText::extractTareKg(photoNote.marksAndNumbers + u'\n'
                                                   + photoNote.goodsDescription);
    // Without an answer the tare stays as the photo's note has it; no mismatch is marked here.
    if (!photoTare.isEmpty() && !planningTare.isEmpty() && photoTare != planningTare) {
        auto asking = m_prompts.settleConflict(S::u(u"Тара (кг)"_s), photoTare, planningTare);
        const std::optional<QString> answer = co_await asking;
        // "Both" joins the two numbers, which is no tare: only an answer of one number counts.
        const QString chosen = answer.value_or(QString()).trimmed();
        const QString digits = digitsOf(chosen);
        // "2200 kg" is stored as 2200, while "2200 / 2250" is passed over and leaves the marks
        // unchanged.
        if (!digits.isEmpty() && !chosen.contains(u" / "_s))
            result = CmrPlanningText::upsertTareInMarks(result, digits);
    }

    struct NumberCheck
    {
        QString label;
        // A pointer to a member of the rig, so that one loop can read and write both the container
        // and the seal.
        RigCargoNumber RigNumbers::*number;
    };
    const std::array checks{NumberCheck{S::u(u"Контейнер"_s), &RigNumbers::container},
                            NumberCheck{S::u(u"Пломба / Zegel"_s), &RigNumbers::seal}};
    for (const NumberCheck &check : checks) {
        const QString planningValue = upperTrimmed((planningNote.rig.*check.number).number);
        const QString photoValue = upperTrimmed((photoNote.rig.*check.number).number);
        // A number found on one side only is no conflict; the result keeps what the photo's note
        // has.
        if (planningValue.isEmpty() || photoValue.isEmpty() || planningValue == photoValue)
            continue;
        auto asking = m_prompts.settleConflict(check.label, photoValue, planningValue);
        const std::optional<QString> answer = co_await asking;
        const QString chosen = upperTrimmed(answer.value_or(QString()));
        result.rig.*check.number = {chosen.isEmpty() ? planningValue : chosen};
        if (chosen.isEmpty())
            m_tracker.markMismatch(F::marksAndNumbers);
        else
            m_tracker.markEdited(F::marksAndNumbers);
        // Box 6 follows the number settled on.
        result = CmrController::applyExteriorContainer(result, {});
    }
    co_return result;
}

// A failed read and a route without stops give different notices, and both leave the note alone.
LaunchedTask CmrCaptureController::refreshFromRoute(bool overwritePlaces)
{
    auto fetching = m_services.backend.fetchPlannedStops(m_session.companyId(), routePhone());
    const ReadResult<QList<PlannedStop>> stops = co_await fetching;
    if (!stops.ok()) {
        tell({CmrNotice::Kind::routeNotLoaded});
        co_return;
    }
    if (stops->isEmpty()) {
        tell({CmrNotice::Kind::noRouteStops});
        co_return;
    }
    // Works on m_document as it stands after the wait, so edits made during the read are part of
    // the result.
    m_document = CmrRouteBridge::applyRouteToDocument(
        m_document, *stops, m_services.clock.now().date(), overwritePlaces);
    m_tracker.markAuto({F::placeAndDateTakingOver, F::placeOfDelivery, F::specialAgreements});
    m_tracker.refreshEmptyStates(m_document);
    Q_EMIT changed();
    tell({overwritePlaces ? CmrNotice::Kind::routeOverwritten : CmrNotice::Kind::routeFilledIn});
}

Guarded<ReadResult<QList<PlannedStop>>> CmrCaptureController::routeStops()
{
    auto fetching = m_services.backend.fetchPlannedStops(m_session.companyId(), routePhone());
    const ReadResult<QList<PlannedStop>> stops = co_await fetching;
    co_return stops;
}

LaunchedTask CmrCaptureController::pushPlacesToRoute()
{
    auto pushing = pushPlaces();
    co_await pushing;
}

// Tells three cases apart. With two places in the note and one already in the route, one is added
// and the notice says 1. If both are there already, the user is told so, and a note without places
// gets a notice of its own.
Guarded<> CmrCaptureController::pushPlaces()
{
    auto pushing = m_routePlaces->pushToRoute(
        m_document, {m_session.companyId(), m_session.phone(), routePhone()});
    const CmrRoutePlaces::Outcome outcome = co_await pushing;
    if (outcome.placeCount == 0) {
        tell({CmrNotice::Kind::noPlacesForRoute});
    } else if (outcome.addedCount == 0) {
        tell({CmrNotice::Kind::placesAlreadyInRoute});
    } else {
        tell({CmrNotice::Kind::placesAdded, outcome.addedCount});
    }
}

LaunchedTask CmrCaptureController::submit()
{
    m_saving = true;
    // The driver's name may have become known since the note was opened, so it is filled in again
    // before the note is sent.
    m_document = withItsDriver(m_document);
    Q_EMIT changed();
    auto submitting = m_cmr->submit(m_document, m_blankKind);
    const CmrController::Submission submission = co_await submitting;
    m_saving = false;
    Q_EMIT changed();
    // A note the backend refused is not saved, even with its event in the journal: it stays a
    // draft to be saved again.
    if (!submission.stored) {
        tell({CmrNotice::Kind::saveFailed});
        co_return;
    }
    // Set only once the backend has stored the note, and before the drafts are cleared: from here
    // on neither persistDraft() nor the destructor can write the draft back.
    m_submitted = true;
    m_services.drafts.clear(routePhone());
    const QString linked = m_document.effectiveLinkedContainer();
    if (!linked.isEmpty())
        m_services.drafts.clearContainerIndex(linked);
    QStringList attachments;
    // The planning photo comes before the terminal photo, and a photo that was not taken is left
    // out. With neither, the list is empty.
    for (const QString &path : {m_planningPhotoPath, m_terminalPhotoPath}) {
        if (!path.isEmpty())
            attachments << path;
    }
    auto printing = printPdf(attachments);
    const PrintedPdf printed = co_await printing;
    // One notice says what happened: the note saved, and whether its PDF was written (where)
    // and opened. A refused print question leaves the note saved without one.
    using Kind = CmrNotice::Kind;
    switch (printed.outcome) {
    case PrintedPdf::Outcome::declined:
    case PrintedPdf::Outcome::notWritten:
        tell({Kind::savedWithoutPdf});
        break;
    case PrintedPdf::Outcome::notHandedOn:
        tell({.kind = Kind::savedPdfNotOpened, .path = printed.path});
        break;
    case PrintedPdf::Outcome::handedOn:
        tell({.kind = Kind::savedWithPdf, .path = printed.path});
        break;
    }
    // The capture ends whatever became of the PDF, since the note itself is stored. After a
    // refused save this line is not reached and the note stays open.
    Q_EMIT finished();
}

// Makes a PDF of the note as it stands, without submitting it and without the photos. Declining
// the question is the user's own choice, so it gets no notice.
LaunchedTask CmrCaptureController::exportPdf()
{
    auto printing = printPdf({});
    const PrintedPdf printed = co_await printing;
    using Kind = CmrNotice::Kind;
    switch (printed.outcome) {
    case PrintedPdf::Outcome::declined:
        break;
    case PrintedPdf::Outcome::notWritten:
        tell({Kind::pdfNotWritten});
        break;
    case PrintedPdf::Outcome::notHandedOn:
        tell({.kind = Kind::pdfNotOpened, .path = printed.path});
        break;
    case PrintedPdf::Outcome::handedOn:
        tell({.kind = Kind::pdfMade, .count = printed.copies, .path = printed.path});
        break;
    }
}

Guarded<CmrCaptureController::PrintedPdf>
CmrCaptureController::printPdf(QStringList attachmentPaths)
{
    auto asking = m_prompts.askIncludeRedCopy();
    const std::optional<bool> includeRed = co_await asking;
    if (!includeRed)
        co_return PrintedPdf{};
    // The office works at a desktop: its PDF opens there to be read and printed. A driver
    // sends his on from the phone.
    const CmrDocument note = withItsDriver(m_document);
    const CmrPdfService::Result pdf = isOffice()
        ? m_pdf->generateAndOpen(note, attachmentPaths, *includeRed, m_services.pdfViewer)
        : m_pdf->generateAndShare(note, attachmentPaths, *includeRed);
    // Four copies with the red one, three without; exportPdf() shows the number in its notice.
    const int copies = *includeRed ? 4 : 3;
    if (!pdf.ok())
        qCWarning(lcCmr).noquote() << u"[CMR] PDF failed: "_s + pdf.error;
    // The path decides whether there is a file, not the error: an error together with a path means
    // the PDF was written but could not be opened or shared, and the caller can still show where
    // it is.
    if (pdf.filePath.isEmpty())
        co_return PrintedPdf{PrintedPdf::Outcome::notWritten};
    // Written either way: the user is told where to find it.
    co_return PrintedPdf{pdf.ok() ? PrintedPdf::Outcome::handedOn
                                  : PrintedPdf::Outcome::notHandedOn,
                         pdf.filePath, copies};
}

// Makes the driver's data in the note agree with routePhone(). If that is the session's user, the
// data comes from the session. Otherwise the name is looked up among the office's drivers. A note
// that already agrees is returned unchanged, so repeated calls do no harm.
CmrDocument CmrCaptureController::withItsDriver(const CmrDocument &document) const
{
    const QString driver = routePhone();
    CmrDocument note = document;
    if (driver == m_session.phone()) {
        if (note.driverId == driver)
            return note;
        note.driverId = driver;
        return CmrController::withSessionDriver(note, m_session);
    }
    // A matching driver without a name goes on to the lookup, which is how the name gets in once
    // loadOfficeDrivers() has ended.
    if (note.driverId == driver && !note.driverName.isEmpty())
        return note;
    // The name and cargo card the note was made with are those of the office user.
    if (note.driverId != driver) {
        note.driverId = driver;
        note.cardNumber.clear();
    }
    // Empty while the list has not arrived or does not know the phone. An empty name is preferred
    // to the name of the office user.
    note.driverName = officeDriverName(driver);
    return note;
}

// Both phones are cleaned before they are compared, so the same number written in two ways can
// still match. An unknown phone gives an empty name.
QString CmrCaptureController::officeDriverName(const QString &phone) const
{
    const QString wanted = InputNormalizer::cleanPhone(phone);
    for (const UserRow &row : m_officeDrivers) {
        if (InputNormalizer::cleanPhone(row.value(u"phone"_s)) == wanted)
            return row.value(u"name"_s).trimmed();
    }
    return QString();
}
