#pragma once

#include "core/offline/pending_post_queue.h"
#include "services/backend/data_sender.h"

#include <QPointer>

#include <memory>

class Clock;
class PreferenceStore;

// The data sender that screens and services use. It forwards every operation to its
// delegate (the hosted-database sender) and keeps the five driver writes that must survive
// being offline in the pending post queue when the backend does not take them, replaying
// them later in order.
class QueuedDataSender final : public DataSender
{
public:
    QueuedDataSender(std::unique_ptr<DataSender> delegate, PreferenceStore &preferences,
                     Clock &clock);
    ~QueuedDataSender() override;

    [[nodiscard]] DataSender &delegate() const { return *m_delegate; }
    [[nodiscard]] PendingPostQueue &queue() { return m_queue; }
    [[nodiscard]] bool isFlushing() const { return m_flushing; }

    // Replays the queue, oldest first, one entry at a time, until it is empty or a write
    // fails again. Returns at once when a replay already runs in this or another process.
    QCoro::Task<> flushPending();

    // Event journal. The three writes are queued when the backend does not take them.
    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event) override;
    QCoro::Task<WriteResult> submitTripReport(TripReport report, QString clientEventId) override;
    QCoro::Task<WriteResult> submitShiftReport(ShiftReport report, QString clientEventId) override;
    QCoro::Task<bool> submitCmrDocument(CmrDocument document) override;
    QCoro::Task<QList<QJsonObject>> fetchTerminalEvents(QString companyId) override;
    QCoro::Task<QStringList> fetchDriverVisitedTerminalNames(QString companyId, QString driverPhone,
                                                             int limit) override;
    // With the limit of 40 names.
    QCoro::Task<QStringList> fetchDriverVisitedTerminalNames(QString companyId,
                                                             QString driverPhone);
    QCoro::Task<QStringList> fetchSavedTerminalNames() override;

    // Live status; a queued push replaces the same driver's older queued push.
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) override;
    QCoro::Task<QList<LiveDriverStatus>> fetchLiveStatuses(LiveStatusQuery query) override;

    // Users and sign-in, the company profile, chat, reports, feedback, photos, language
    // requests and terminal instructions: forwarded, never queued.
    QCoro::Task<std::optional<UserMap>> verifyLogin(QString companyId, QString credential,
                                                    QString phone) override;
    QCoro::Task<std::optional<UserMap>> findUser(QString companyId, QString phone) override;
    QCoro::Task<bool> addUser(QString companyId, QString phone, QString roles) override;
    QCoro::Task<bool> updateUserRoles(QString companyId, QString linkedGroups, QString phone,
                                      QStringList roles) override;
    QCoro::Task<bool> updateUserPassword(QString companyId, QString phone, QString currentPassword,
                                         QString newPassword) override;
    QCoro::Task<QList<UserMap>> fetchCompanyUsers(QString companyId) override;
    QCoro::Task<QStringList> fetchAllOrganizations() override;
    QCoro::Task<std::optional<CompanyProfile>> fetchCompanyProfile(QString companyId) override;
    QCoro::Task<bool> saveCompanyProfile(CompanyProfile profile) override;
    QCoro::Task<QList<ChatMessage>> fetchChatMessages(QString threadId, int limit) override;
    QCoro::Task<bool> sendChatMessage(ChatMessageDraft draft) override;
    QCoro::Task<std::optional<QString>> fetchChatMessageTranslation(QString messageId,
                                                                   QString targetLang) override;
    QCoro::Task<std::optional<QString>> uploadReportPhoto(QString companyId, QString phone,
                                                          QString filePath) override;
    QCoro::Task<bool> submitDriverReport(DriverReportDraft report) override;
    QCoro::Task<bool> submitUserFeedback(FeedbackDraft feedback) override;
    QCoro::Task<bool> submitLanguageRequest(LanguageRequest request) override;
    QCoro::Task<QList<TerminalInstruction>> fetchTerminalInstructions(QString locationId) override;
    QCoro::Task<bool> submitTerminalInstruction(TerminalInstructionDraft draft) override;
    QCoro::Task<bool> upvoteTerminalInstruction(QString instructionId) override;
    // With the limit of 80 messages.
    QCoro::Task<QList<ChatMessage>> fetchChatMessages(QString threadId);
    // Without a phone: the request does not tell who asked.
    QCoro::Task<bool> submitLanguageRequest(QString deviceLocale, QString requestedLang,
                                            QString note);
    static constexpr int chatMessagesLimit = 80;

    // Rebuild the reports of a queued payload.
    [[nodiscard]] TripReport _tripFromMap(const QJsonObject &map) const;
    [[nodiscard]] std::optional<ShiftReport> _shiftFromMap(const QJsonObject &map) const;

    static constexpr int visitedNamesLimit = 40;

private:
    using Send = std::function<QCoro::Task<WriteResult>()>;
    // Sends, and queues the write under its kind when the backend did not store it.
    QCoro::Task<WriteResult> _queueOrSend(QString kind, QJsonObject payload,
                                          Send send,
                                          QString coalesceKey = {});
    // Replays one entry; nullopt when the entry cannot be replayed at all.
    QCoro::Task<std::optional<WriteResult>> _replay(QJsonObject entry);
    [[nodiscard]] QString newClientEventId() const;

    std::unique_ptr<DataSender> m_delegate;
    Clock &m_clock;
    PendingPostQueue m_queue;
    QString m_replayOwner;
    bool m_flushing = false;

public:
    // CMR cloud documents, vehicles, cargo cards, maintenance, audit log and board journal:
    // forwarded; the audit log always names the maintenance table.
    QCoro::Task<bool> upsertCmrCloudRecord(CmrCloudRecord record) override;
    QCoro::Task<QList<CmrCloudRecord>> fetchCmrCloudDocuments(QString companyId, int limit) override;
    QCoro::Task<std::optional<CmrCloudRecord>> fetchCmrCloudByContainer(QString companyId,
                                                                        QString containerNumber,
                                                                        QString tripId) override;
    QCoro::Task<bool> deleteCmrCloudDocument(QString companyId, QString containerNumber,
                                             QString tripId) override;
    QCoro::Task<bool> saveVehiclePair(VehiclePair pair) override;
    QCoro::Task<std::optional<VehiclePair>> lookupVehicle(QString companyId, QString number,
                                                          VehicleType type) override;
    QCoro::Task<std::optional<VehicleUnit>> lookupVehicleUnit(QString companyId, QString number,
                                                              VehicleType type) override;
    QCoro::Task<std::optional<CargoCard>> issueCargoCard(QString companyId, QString driverName,
                                                         QString driverPhone) override;
    QCoro::Task<std::optional<CargoCard>> fetchCargoCard(CargoCardQuery query) override;
    QCoro::Task<std::optional<CargoCard>> linkCargoCard(QString cardNumber, QString companyId,
                                                        QString driverName,
                                                        QString driverPhone) override;
    QCoro::Task<std::optional<CargoCard>> fetchCargoCardByNumber(QString cardNumber) override;
    QCoro::Task<QList<MaintenanceReport>> fetchMaintenanceReports(QString companyId,
                                                                  int limit) override;
    QCoro::Task<bool> submitMaintenanceReport(MaintenanceSubmission report) override;
    QCoro::Task<bool> updateMaintenanceReport(MaintenanceUpdate update) override;
    QCoro::Task<> logAuditEvent(AuditEvent event) override;
    QCoro::Task<std::optional<BoardJournalEntry>> addBoardJournalEntry(BoardJournalEntry entry) override;
    QCoro::Task<QList<BoardJournalEntry>> fetchBoardJournal(QString companyId, QString unitLabel,
                                                            QString unitType, int limit) override;
    QCoro::Task<QList<BoardJournalEntry>> fetchCompanyBoardJournal(QString companyId,
                                                                   int limit) override;
    QCoro::Task<QList<FleetUnitRef>> fetchCompanyFleetUnits(QString companyId) override;
    // With the fixed limits.
    QCoro::Task<QList<CmrCloudRecord>> fetchCmrCloudDocuments(QString companyId);
    QCoro::Task<QList<MaintenanceReport>> fetchMaintenanceReports(QString companyId);
    QCoro::Task<QList<BoardJournalEntry>> fetchBoardJournal(QString companyId, QString unitLabel,
                                                            QString unitType);
    QCoro::Task<QList<BoardJournalEntry>> fetchCompanyBoardJournal(QString companyId);
    static constexpr int cmrCloudDocumentsLimit = 150;
    static constexpr int maintenanceReportsLimit = 100;
    static constexpr int boardJournalLimit = 200;
    static constexpr int companyBoardJournalLimit = 300;

    // Gate pins and places; a new point is queued when the backend does not take it.
    QCoro::Task<QList<GateDefinition>> fetchGates() override;
    QCoro::Task<WriteResult> createNewTerminal(NewTerminalPoint point) override;
    QCoro::Task<bool> softDeleteTerminalPin(PinDeletion deletion) override;
    QCoro::Task<bool> recordPointConfirmation(PointConfirmation confirmation) override;
    QCoro::Task<bool> recordTerminalSample(TerminalSample sample) override;
    QCoro::Task<QList<LocationBoundary>> fetchLocationBoundaries() override;
    QCoro::Task<bool> upsertLocationFirm(QString companyId, QString createdByPhone,
                                         QString firmName, QString locationId,
                                         QString firmId) override;
    // With the firm id made from the place and the name.
    QCoro::Task<bool> upsertLocationFirm(QString companyId, QString createdByPhone,
                                         QString firmName, QString locationId);
    QCoro::Task<QList<LocationFirm>> fetchLocationFirms(QString locationId) override;
    QCoro::Task<QString> fetchLocationTypeCode(QString locationId) override;
    QCoro::Task<bool> upsertLocationProfile(QString displayName, QString locationId,
                                            QString locationType) override;
    // Planned stops and traffic jams.
    QCoro::Task<QList<PlannedStop>> fetchPlannedStops(QString companyId,
                                                      QString driverPhone) override;
    QCoro::Task<QList<PlannedStop>> fetchCompanyPlannedStops(QString companyId,
                                                             QString driverPhone) override;
    QCoro::Task<bool> addPlannedStop(NewPlannedStop stop) override;
    QCoro::Task<bool> updatePlannedStop(PlannedStopChange change) override;
    QCoro::Task<bool> completePlannedStop(QString id) override;
    QCoro::Task<bool> reorderPlannedStops(QStringList orderedIds) override;
    QCoro::Task<QList<TrafficJamAlert>> fetchTrafficJams(QString companyId) override;
    QCoro::Task<QString> reportTrafficJam(TrafficJamReport report,
                                          std::chrono::minutes ttl) override;
    // With the alert's life of 30 minutes.
    QCoro::Task<QString> reportTrafficJam(TrafficJamReport report);
    QCoro::Task<bool> confirmTrafficJam(QString id, QString driverPhone, bool confirm) override;
    static constexpr std::chrono::minutes trafficJamTtl{30};
    static constexpr QStringView createNewTerminalKind = u"createNewTerminal";
    // The stored payload of a new point, and the point it replays (never reviving a tombstone).
    [[nodiscard]] static QJsonObject newTerminalPayload(const NewTerminalPoint &point);
    [[nodiscard]] static NewTerminalPoint newTerminalFromPayload(const QJsonObject &payload);
};
