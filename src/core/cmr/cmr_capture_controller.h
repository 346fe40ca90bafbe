#pragma once

#include "cmr_capture_prompts.h"
#include "cmr_capture_request.h"
#include "cmr_controller.h"
#include "cmr_draft_record.h"
#include "cmr_field_state_tracker.h"
#include "cmr_notice.h"

#include "core/auth/auth_session.h"
#include "core/models/cmr/cmr_document.h"
#include "core/models/places/planned_stop.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "core/platform/read_result.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Clock;
class CmrCloudStore;
class CmrDraftStore;
class CmrPdfService;
class CmrPhotoTextReader;
class CmrRoutePlaces;
class CmrTerminalTimesStore;
class CmrVehicleLookup;
class DataSender;
class GateLoader;
class LocaleService;
class PositionSource;
class PreferenceStore;
class ShareSheet;
class TextRecognizer;
class UrlLauncher;
class VehicleRegistryService;

// The state and decisions of the CMR capture screen: it opens or sets up the note of one
// container (a found draft, the chat's newest planning task, the terminal times, the route),
// takes planning texts, photos, drops and edits into it, keeps it as a draft on the device and
// in the backend while it is open, sends its places to the driver's route, and saves it as
// finished with its PDF. The screen shows the state, forwards input and answers the prompts.
class CmrCaptureController final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        DataSender &backend;
        PreferenceStore &preferences;
        Clock &clock;
        PositionSource &positions;
        TextRecognizer &recognizer;
        const GateLoader &places;
        const LocaleService &locale;
        CmrDraftStore &drafts;
        // The process's one store, which the driver screen feeds.
        CmrTerminalTimesStore &terminalTimes;
        ShareSheet &shareSheet;
        // The desktop's viewer of the PDF an office user makes.
        UrlLauncher &pdfViewer;
        // Where the PDF is written.
        QString pdfFolder;
    };

    // A row of the company's users, as the office driver picker takes it.
    using UserRow = QMap<QString, QString>;

    CmrCaptureController(AuthSession session, CmrCaptureRequest request, Services services,
                         CmrCapturePrompts &prompts, QObject *parent = nullptr);
    ~CmrCaptureController() override;

    // Opens or sets up the note, and loads the office's drivers.
    void start();

    [[nodiscard]] const CmrDocument &document() const { return m_document; }
    [[nodiscard]] const CmrFieldStateTracker &tracker() const { return m_tracker; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool busy() const { return m_loading || m_saving; }
    // A note has been shown: the opening flow is over.
    [[nodiscard]] bool opened() const { return m_opened; }
    [[nodiscard]] bool planningApplied() const { return m_planningApplied; }
    [[nodiscard]] bool terminalScanned() const { return m_terminalScanned; }
    [[nodiscard]] const QStringList &planningChips() const { return m_planningChips; }
    [[nodiscard]] std::optional<CmrFieldId> selectedField() const { return m_selectedField; }
    [[nodiscard]] CmrBlankKind blankKind() const { return m_blankKind; }
    [[nodiscard]] bool isOffice() const;
    [[nodiscard]] const QList<UserRow> &officeDrivers() const { return m_officeDrivers; }
    [[nodiscard]] QString officeDriverPhone() const { return m_officeDriverPhone; }
    [[nodiscard]] const AuthSession &session() const { return m_session; }
    // The driver of every route read and write and the owner of the drafts.
    [[nodiscard]] QString routePhone() const;

    void selectField(std::optional<CmrFieldId> field);
    // The driver picked in the office (empty: none); the route is taken in afresh.
    void pickOfficeDriver(const QString &phone);

    // The box's text as the user typed it; box 16 is never changed.
    void editField(CmrFieldId field, const QString &text);
    // The operations below are started with launch() and run on after the caller returns.
    // A text dropped on a box: a full planning text fills the note, another is written into the
    // box; a "file://" text stands for its file.
    LaunchedTask dropText(CmrFieldId field, QString text);
    LaunchedTask applyPlanningText(QString text);
    // Asks for the planning text and applies it.
    LaunchedTask pastePlanningText();
    // A photo of a planning text or of a terminal paper merged into the note.
    LaunchedTask scanPhoto(CmrScanKind kind, QString imagePath);
    LaunchedTask refreshFromRoute(bool overwritePlaces);
    LaunchedTask pushPlacesToRoute();
    LaunchedTask submit();
    // The PDF of the note as it is, without attachments.
    LaunchedTask exportPdf();
    // The driver's planned stops for the route editor, or why they could not be read.
    Guarded<ReadResult<QList<PlannedStop>>> routeStops();
    // The screen is left: the note is kept as a draft unless still loading or saved.
    void leave();

    // The photo values against the planning values, settled with the user box by box.
    struct PhotoHints
    {
        QString containerType{};
        QString tareKg{};
    };
    Guarded<CmrDocument> resolvePhotoVsPlanning(CmrDocument photoNote, CmrDocument planningNote,
                                                PhotoHints hints);

Q_SIGNALS:
    void changed();
    // A short notice for the user.
    void notice(const CmrNotice &notice);
    // The screen is done (cancelled at the draft question, or the note saved).
    void finished();

private:
    LaunchedTask openNote();
    Guarded<> setUpNewNote(bool &planningApplied, bool &routeChanged);
    void openExistingRecord(const CmrDraftRecord &draft);
    LaunchedTask loadOfficeDrivers();
    // Stores the note on the device, and starts its copy in the backend.
    void persistDraft();
    LaunchedTask mirrorToCloud(CmrBlankKind blankKind, CmrDocument document, QString owner);
    LaunchedTask deleteFromCloud(QString container, QString tripKey);
    Guarded<> applyPlanning(QString text);
    Guarded<> askAndApplyPlanningText();
    Guarded<> pushPlaces();
    // What became of the PDF of the note.
    struct PrintedPdf
    {
        enum class Outcome {
            // The print question was dismissed: none was asked for.
            declined,
            notWritten,
            // Written, but neither opened nor shared.
            notHandedOn,
            // Written, and opened (the office) or shared (a driver).
            handedOn,
        };
        Outcome outcome = Outcome::declined;
        QString path{};
        int copies = 0;
    };
    // Asks for the red copy, writes the PDF and hands it on.
    Guarded<PrintedPdf> printPdf(QStringList attachmentPaths);
    // The note under the driver it is for (the office user makes it for a chosen driver), as it
    // is stored and printed.
    [[nodiscard]] CmrDocument withItsDriver(const CmrDocument &document) const;
    // The name of an office driver of that phone; empty when the list does not have him.
    [[nodiscard]] QString officeDriverName(const QString &phone) const;
    void discardDraft(const CmrDraftRecord &found);
    void onTerminalTimesChanged();
    [[nodiscard]] CmrDocument withTerminalTimes(const CmrDocument &document);
    // Whether the note shows visits of its trip in its terminal-time boxes.
    [[nodiscard]] bool showsVisits(const CmrDocument &document) const;
    void markTerminalBoxesWhenVisited(const CmrDocument &document);
    [[nodiscard]] int markPlanningBoxes(const CmrDocument &document);
    void show(const CmrDocument &document);
    void setLoading(bool loading);
    void tell(const CmrNotice &told);

    AuthSession m_session;
    CmrCaptureRequest m_request;
    Services m_services;
    CmrCapturePrompts &m_prompts;
    std::unique_ptr<VehicleRegistryService> m_registry;
    std::unique_ptr<CmrVehicleLookup> m_vehicles;
    std::unique_ptr<CmrPhotoTextReader> m_photoText;
    std::unique_ptr<CmrController> m_cmr;
    std::unique_ptr<CmrCloudStore> m_cloud;
    std::unique_ptr<CmrPdfService> m_pdf;
    std::unique_ptr<CmrRoutePlaces> m_routePlaces;

    CmrDocument m_document;
    CmrFieldStateTracker m_tracker;
    bool m_loading = true;
    bool m_opened = false;
    bool m_saving = false;
    bool m_planningApplied = false;
    bool m_terminalScanned = false;
    int m_planningBoxCount = 0;
    QString m_planningPhotoPath;
    QString m_terminalPhotoPath;
    std::optional<CmrFieldId> m_selectedField;
    QString m_officeDriverPhone;
    QList<UserRow> m_officeDrivers;
    QStringList m_planningChips;
    CmrBlankKind m_blankKind = CmrBlankKind::brenmoor;
    bool m_submitted = false;
    // The company's profile as read when the screen opened (the session's when it could not be
    // read): the carrier of the note.
    std::optional<CompanyProfile> m_companyProfile;
};
