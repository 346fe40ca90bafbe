#pragma once

#include "core/places/geo_point.h"
#include "core/places/pin_trust.h"
#include "core/places/pin_twins.h"
#include "services/backend/data_sender.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class BoardJournalLocalStore;
class Clock;
class DeletedPinsStore;
class GateLoader;
class LocaleService;
class RejectedPinsStore;
class RestClient;
struct RestResult;

// The data sender of the hosted database, through its REST interface. A read turns a network
// failure, an error status, a time-out or an undecodable body into its failed outcome
// (RestResult::asRead); a write into its neutral result (false, nullopt, not stored).
class SupabaseSender final : public DataSender
{
public:
    // What the operations use besides the REST client: the clock of the moments written into
    // rows, the device's pin tombstones and rejections, the place names learnt with the pins,
    // the board-journal entries kept while the backend refuses them, and the interface language
    // that translations are read in.
    struct Services
    {
        RestClient &rest;
        Clock &clock;
        DeletedPinsStore &deletedPins;
        RejectedPinsStore &rejectedPins;
        GateLoader &places;
        BoardJournalLocalStore &journalStore;
        const LocaleService &locale;
    };

    explicit SupabaseSender(Services services);

    // Event journal.
    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event) override;
    QCoro::Task<WriteResult> submitTripReport(TripReport report, QString clientEventId) override;
    QCoro::Task<WriteResult> submitShiftReport(ShiftReport report, QString clientEventId) override;
    QCoro::Task<bool> submitCmrDocument(CmrDocument document) override;
    QCoro::Task<ReadResult<QList<QJsonObject>>> fetchTerminalEvents(QString companyId) override;
    QCoro::Task<ReadResult<QList<QJsonObject>>> fetchDayTerminalEvents(QString companyId,
                                                                       QDate day) override;
    QCoro::Task<ReadResult<QStringList>>
    fetchDriverVisitedTerminalNames(QString companyId, QString driverPhone, int limit) override;
    QCoro::Task<ReadResult<QStringList>> fetchSavedTerminalNames() override;
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) override;
    QCoro::Task<ReadResult<QList<LiveDriverStatus>>>
    fetchLiveStatuses(LiveStatusQuery query) override;

    // Gate pins and places.
    QCoro::Task<ReadResult<QList<GateDefinition>>> fetchGates() override;
    QCoro::Task<WriteResult> createNewTerminal(NewTerminalPoint point) override;
    QCoro::Task<bool> softDeleteTerminalPin(PinDeletion deletion) override;
    QCoro::Task<PinRemoval> softDeleteOnePin(PinDeletion deletion) override;
    QCoro::Task<PinUpdateOutcome> updatePin(PinUpdate update) override;
    QCoro::Task<bool> recordPointConfirmation(PointConfirmation confirmation) override;
    QCoro::Task<bool> recordTerminalSample(TerminalSample sample) override;
    QCoro::Task<ReadResult<QList<LocationBoundary>>> fetchLocationBoundaries() override;
    QCoro::Task<bool> upsertLocationFirm(QString companyId, QString createdByPhone,
                                         QString firmName, QString locationId,
                                         QString firmId) override;
    QCoro::Task<ReadResult<QList<LocationFirm>>> fetchLocationFirms(QString locationId) override;
    QCoro::Task<ReadResult<QString>> fetchLocationTypeCode(QString locationId) override;
    QCoro::Task<bool> upsertLocationProfile(QString displayName, QString locationId,
                                            QString locationType) override;
    QCoro::Task<LocationAliasPush> pushLocationAlias(LocationAlias alias,
                                                     std::chrono::milliseconds timeLimit) override;
    QCoro::Task<ReadResult<QList<LocationAlias>>>
    fetchLocationAliases(std::chrono::milliseconds timeLimit) override;

    // Planned stops and traffic jams.
    QCoro::Task<ReadResult<QList<PlannedStop>>> fetchPlannedStops(QString companyId,
                                                                  QString driverPhone) override;
    QCoro::Task<ReadResult<QList<PlannedStop>>>
    fetchCompanyPlannedStops(QString companyId, QString driverPhone) override;
    QCoro::Task<bool> addPlannedStop(NewPlannedStop stop) override;
    QCoro::Task<bool> updatePlannedStop(PlannedStopChange change) override;
    QCoro::Task<bool> completePlannedStop(QString id) override;
    QCoro::Task<bool> reorderPlannedStops(QStringList orderedIds) override;
    QCoro::Task<ReadResult<QList<TrafficJamAlert>>> fetchTrafficJams(QString companyId) override;
    QCoro::Task<QString> reportTrafficJam(TrafficJamReport report,
                                          std::chrono::minutes ttl) override;
    QCoro::Task<bool> confirmTrafficJam(QString id, QString driverPhone, bool confirm) override;

    // Accounts, sign-in and the company profile.
    QCoro::Task<ReadResult<std::optional<UserMap>>>
    verifyLogin(QString companyId, QString credential, QString phone) override;
    QCoro::Task<ReadResult<std::optional<UserMap>>> findUser(QString companyId,
                                                             QString phone) override;
    QCoro::Task<ReadResult<SignInFailure>>
    explainSignInFailure(QString companyId, QString credential, QString phone) override;
    QCoro::Task<AccountChange> addUser(NewAccount account) override;
    QCoro::Task<AccountChange> updateUserRoles(QString companyId, QString linkedGroups,
                                               QString phone, QStringList roles) override;
    QCoro::Task<bool> updateUserPassword(QString companyId, QString phone, QString currentPassword,
                                         QString newPassword) override;
    QCoro::Task<std::optional<ResetRequestOutcome>> requestPasswordReset(QString companyId,
                                                                         QString phone) override;
    QCoro::Task<ReadResult<QList<PasswordResetRequest>>> fetchPasswordResetRequests() override;
    QCoro::Task<bool> resetUserPassword(QString companyId, QString phone,
                                        QString newPassword) override;
    QCoro::Task<ReadResult<QList<UserMap>>> fetchCompanyUsers(QString companyId) override;
    QCoro::Task<ReadResult<QStringList>> fetchAllOrganizations() override;
    QCoro::Task<bool> setPlatformMode(bool platformWide) override;
    QCoro::Task<bool> testOrganisation(QString companyId, QString role) override;
    QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
    fetchCompanyProfile(QString companyId) override;
    QCoro::Task<bool> saveCompanyProfile(CompanyProfile profile) override;

    // Chat, reports, feedback, photos, language requests and terminal instructions.
    QCoro::Task<ReadResult<QList<ChatMessage>>> fetchChatMessages(QString threadId,
                                                                  int limit) override;
    QCoro::Task<bool> sendChatMessage(ChatMessageDraft draft) override;
    QCoro::Task<ReadResult<std::optional<QString>>>
    fetchChatMessageTranslation(QString messageId, QString targetLang) override;
    QCoro::Task<std::optional<QString>> uploadReportPhoto(QString companyId, QString phone,
                                                          QString filePath) override;
    QCoro::Task<ReadResult<QByteArray>> fetchReportFile(QString address) override;
    QCoro::Task<bool> submitDriverReport(DriverReportDraft report) override;
    QCoro::Task<bool> submitUserFeedback(FeedbackDraft feedback) override;
    QCoro::Task<bool> submitLanguageRequest(LanguageRequest request) override;
    QCoro::Task<ReadResult<QList<TerminalInstruction>>>
    fetchTerminalInstructions(QString locationId) override;
    QCoro::Task<bool> submitTerminalInstruction(TerminalInstructionDraft draft) override;
    QCoro::Task<bool> upvoteTerminalInstruction(QString instructionId) override;

    // CMR cloud documents, vehicles and cargo cards.
    QCoro::Task<bool> upsertCmrCloudRecord(CmrCloudRecord record) override;
    QCoro::Task<ReadResult<QList<CmrCloudRecord>>> fetchCmrCloudDocuments(QString companyId,
                                                                          int limit) override;
    QCoro::Task<ReadResult<std::optional<CmrCloudRecord>>>
    fetchCmrCloudByContainer(QString companyId, QString containerNumber, QString tripId) override;
    QCoro::Task<bool> deleteCmrCloudDocument(QString companyId, QString containerNumber,
                                             QString tripId) override;
    QCoro::Task<bool> saveVehiclePair(VehiclePair pair) override;
    QCoro::Task<ReadResult<std::optional<VehiclePair>>>
    lookupVehicle(QString companyId, QString number, VehicleType type) override;
    QCoro::Task<ReadResult<QList<VehicleUnit>>> fetchCompanyVehicleUnits(QString companyId,
                                                                         VehicleType type) override;
    QCoro::Task<ReadResult<std::optional<VehicleUnit>>>
    lookupVehicleUnit(QString number, VehicleType type) override;
    QCoro::Task<std::optional<CargoCard>> issueCargoCard(QString companyId, QString driverName,
                                                         QString driverPhone) override;
    QCoro::Task<ReadResult<std::optional<CargoCard>>> fetchCargoCard(CargoCardQuery query) override;
    QCoro::Task<std::optional<CargoCard>> linkCargoCard(QString cardNumber, QString companyId,
                                                        QString driverName,
                                                        QString driverPhone) override;
    QCoro::Task<ReadResult<std::optional<CargoCard>>>
    fetchCargoCardByNumber(QString cardNumber) override;

    // Maintenance, audit log and board journal.
    QCoro::Task<ReadResult<QList<MaintenanceReport>>> fetchMaintenanceReports(QString companyId,
                                                                              int limit) override;
    QCoro::Task<bool> submitMaintenanceReport(MaintenanceSubmission report) override;
    QCoro::Task<bool> updateMaintenanceReport(MaintenanceUpdate update) override;
    QCoro::Task<> logAuditEvent(AuditEvent event) override;
    QCoro::Task<std::optional<BoardJournalEntry>>
    addBoardJournalEntry(BoardJournalEntry entry) override;
    QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
    fetchBoardJournal(QString companyId, QString unitLabel, QString unitType, int limit) override;
    QCoro::Task<ReadResult<QList<BoardJournalEntry>>> fetchCompanyBoardJournal(QString companyId,
                                                                               int limit) override;
    QCoro::Task<ReadResult<QList<FleetUnitRef>>> fetchCompanyFleetUnits(QString companyId) override;

private:
    friend class TestSupabaseSender;
    friend class TestBackendAccounts;

    // The request routines every operation stands on.
    // The rows of a table read with a filter query ("" for the whole table); 200 only.
    QCoro::Task<ReadResult<QList<QJsonObject>>> _get(QString table, QString query);
    // The rows of a table read with a filter query, of the columns and one an older schema may
    // lack: a schema without it is read again without it.
    QCoro::Task<ReadResult<QList<QJsonObject>>>
    _getWithOptional(QString table, QString filter, QStringList columns, QString optionalColumn);
    // Inserts (or with upsert merges) one row; true on 2xx.
    QCoro::Task<bool> _postTable(QString table, QJsonObject row, bool upsert = false);
    // The same write, telling also the status it was answered with. An upsert merges on the
    // columns of conflictColumns ("a,b"), else on the table's primary key.
    QCoro::Task<WriteResult> _postTableResult(QString table, QJsonObject row, bool upsert = false,
                                              QString conflictColumns = {});
    // Updates the rows matched by filter; true on 2xx (also when no row matched).
    QCoro::Task<bool> _patch(QString table, QString filter, QJsonObject changes);
    // The same update, telling also the status it was answered with.
    QCoro::Task<WriteResult> _patchResult(QString table, QString filter, QJsonObject changes);
    // Updates the rows matched by filter and gives the rows as stored: empty when none
    // matched, nullopt on failure.
    QCoro::Task<std::optional<QList<QJsonObject>>> _patchReturning(QString table, QString filter,
                                                                   QJsonObject changes);
    // An update that must change a row: the rows as stored, or why none. The row policies hide
    // the rows a writer may not change, so the backend answers such an update with success and
    // no row; it is then not stored, with the status of a refusal.
    struct UpdatedRows
    {
        WriteResult result{};
        QList<QJsonObject> rows{};
        bool changedNone = false; // answered, and no row matched for the writer
    };
    static constexpr int noRowChangedStatus = 403;
    QCoro::Task<UpdatedRows> _patchCounted(QString table, QString filter, QJsonObject changes);
    // Deletes the planned stops matched by filter; true on 2xx.
    QCoro::Task<bool> _delete(QString filter);
    // Inserts one row and gives the stored row back: the row, an empty object when the
    // service returned none, nullopt on failure.
    QCoro::Task<std::optional<QJsonObject>> _postReturning(QString table, QJsonObject row);
    // Writes that send columns an older schema may lack: when the write fails it is sent once
    // more without those columns, and that second result counts.
    using ValuesWrite = std::function<QCoro::Task<WriteResult>(QJsonObject values)>;
    QCoro::Task<WriteResult> _writeWithOptional(QJsonObject values, QStringList optionalColumns,
                                                ValuesWrite write);
    QCoro::Task<WriteResult> _postTableWithOptional(QString table, QJsonObject row,
                                                    QStringList optionalColumns,
                                                    bool upsert = false,
                                                    QString conflictColumns = {});
    QCoro::Task<bool> _patchWithOptional(QString table, QString filter, QJsonObject changes,
                                         QStringList optionalColumns);
    QCoro::Task<WriteResult> _patchWithOptionalResult(QString table, QString filter,
                                                      QJsonObject changes,
                                                      QStringList optionalColumns);
    // Calls a remote procedure with its named arguments.
    QCoro::Task<RestResult> _rpc(QString procedure, QJsonObject arguments,
                                 std::chrono::milliseconds timeout);

    // A journal row with the report column keys added.
    [[nodiscard]] static QJsonObject _logRowForReports(const QJsonObject &row);
    // The digits, then the same number with "31" in place of a leading "0" or the reverse.
    [[nodiscard]] static QStringList _phoneVariants(const QString &digits);
    [[nodiscard]] static QJsonObject _companyToDb(const CompanyProfile &profile,
                                                  const QDateTime &savedAt);
    [[nodiscard]] static CompanyProfile _companyFromDb(const QJsonObject &row,
                                                       const QString &companyId);
    // "report-photos" object paths: each segment percent-encoded.
    [[nodiscard]] static QString _photoObjectPath(const QStringList &segments);
    [[nodiscard]] static QByteArray _guessImageMime(const QString &fileName);

    QCoro::Task<ReadResult<std::optional<UserMap>>>
    _verifyLoginOnce(QString variant, QString companyId, QString credential);
    QCoro::Task<ReadResult<std::optional<UserMap>>> _findUserPass(QString companyId,
                                                                  QStringList variants, bool loose);
    // Renumbers the stops one update each, where the backend lacks the reorder procedure.
    QCoro::Task<bool> _reorderStopByStop(QStringList orderedIds);
    // An upvote by reading and writing the count, where the backend lacks the procedure.
    QCoro::Task<bool> _upvoteByPatch(QString instructionId);
    // A maintenance change by reading and writing the history, where the backend lacks the
    // procedure.
    QCoro::Task<bool> _updateMaintenanceByPatch(MaintenanceUpdate update);
    QCoro::Task<QString> _translatedInstructionText(QString instructionId, QString text,
                                                    QString sourceLang, QString appLang);
    // What one upload of a journal entry came to: the stored row (empty when the backend held
    // the entry already), or why it was not stored.
    struct JournalUpload
    {
        WriteResult result;
        QJsonObject row;
    };
    // Uploads the entry under its local id as the key the backend keeps once; where the
    // backend lacks the key column, as an ordinary insert.
    QCoro::Task<JournalUpload> _uploadJournalEntry(BoardJournalEntry entry);
    // Sends the board-journal entries kept locally for the unit (all of the company's when
    // the label is empty), oldest first, dropping each the backend stored and setting aside
    // each it refused for good; stops while the backend is out of reach.
    QCoro::Task<> _uploadLocalJournal(QString companyId, QString unitLabel, QString unitType);
    // Moves the pin's trust counters by the driver's feedback in one backend procedure;
    // soft-deletes a pin rejected too often.
    QCoro::Task<> _bumpPinTrust(PinFeedback feedback, QString gateId, QString driverPhone);
    // The same by reading and writing the counters, where the backend lacks the procedure;
    // the counters after the change, nullopt when there is no such pin.
    QCoro::Task<std::optional<PinCounters>> _bumpPinTrustByPatch(PinFeedback feedback,
                                                                 QString gateId);
    // The pin a deletion is about, with its stored row's place, role and position.
    QCoro::Task<PinToDelete> _pinToDelete(PinDeletion deletion);
    // Soft-deletes the plan's pins in the backend and tombstones them here; whether the backend
    // took every one.
    QCoro::Task<bool> _tombstonePins(PinDeletionPlan plan);
    // The first row of a pin read with the columns asked for; nullopt when there is no such pin.
    QCoro::Task<ReadResult<std::optional<QJsonObject>>> _pinRow(QString gateId,
                                                                QStringList columns);
    // Where a confirmation is stored: where the driver stood, else where its pin stands;
    // nullopt when neither is known (an unset 0, 0 is no position).
    QCoro::Task<std::optional<GeoPoint>> _confirmationPosition(PointConfirmation confirmation);

    [[nodiscard]] QDateTime now() const;

    Services m_services;
    RestClient &m_rest;
    // Owns the writes that run on in the background; they stop with the sender.
    QObject m_backgroundWork;
};
