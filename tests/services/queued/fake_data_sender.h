#pragma once

#include "services/backend/data_sender.h"

#include <deque>

class Clock;

// A data sender double: records each queued-kind write it gets and answers with scripted
// results (stored by default), optionally after a delay on a clock.
class FakeDataSender final : public DataSender
{
public:
    struct Call
    {
        QString operation;
        QJsonObject arguments;
    };

    explicit FakeDataSender(Clock *delayClock = nullptr) : m_delayClock(delayClock) {}

    void enqueueResult(WriteResult result) { m_results.push_back(result); }
    void setDelay(std::chrono::milliseconds delay) { m_delay = delay; }
    [[nodiscard]] const QList<Call> &calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event) override;
    QCoro::Task<WriteResult> submitTripReport(TripReport report, QString clientEventId) override;
    QCoro::Task<WriteResult> submitShiftReport(ShiftReport report, QString clientEventId) override;
    QCoro::Task<bool> submitCmrDocument(CmrDocument document) override;
    QCoro::Task<QList<QJsonObject>> fetchTerminalEvents(QString companyId) override;
    QCoro::Task<QStringList> fetchDriverVisitedTerminalNames(QString companyId, QString driverPhone,
                                                             int limit) override;
    QCoro::Task<QStringList> fetchSavedTerminalNames() override;
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) override;
    QCoro::Task<QList<LiveDriverStatus>> fetchLiveStatuses(LiveStatusQuery query) override;

    // Users and sign-in, the company profile, chat, reports, feedback, photos, language
    // requests and terminal instructions: neutral answers.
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

private:
    QCoro::Task<WriteResult> answer(QString operation, QJsonObject arguments);

    Clock *m_delayClock;
    std::chrono::milliseconds m_delay{0};
    std::deque<WriteResult> m_results;
    QList<Call> m_calls;

public:
    // CMR cloud documents, vehicles, cargo cards, maintenance, audit log and board journal:
    // neutral answers.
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

public:
    // Gate pins, places, planned stops and traffic jams: a new point is recorded and answered
    // like the other queued writes; everything else gets neutral answers.
    QCoro::Task<QList<GateDefinition>> fetchGates() override;
    QCoro::Task<WriteResult> createNewTerminal(NewTerminalPoint point) override;
    QCoro::Task<bool> softDeleteTerminalPin(PinDeletion deletion) override;
    QCoro::Task<bool> recordPointConfirmation(PointConfirmation confirmation) override;
    QCoro::Task<bool> recordTerminalSample(TerminalSample sample) override;
    QCoro::Task<QList<LocationBoundary>> fetchLocationBoundaries() override;
    QCoro::Task<bool> upsertLocationFirm(QString companyId, QString createdByPhone,
                                         QString firmName, QString locationId,
                                         QString firmId) override;
    QCoro::Task<QList<LocationFirm>> fetchLocationFirms(QString locationId) override;
    QCoro::Task<QString> fetchLocationTypeCode(QString locationId) override;
    QCoro::Task<bool> upsertLocationProfile(QString displayName, QString locationId,
                                            QString locationType) override;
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
    QCoro::Task<bool> confirmTrafficJam(QString id, QString driverPhone, bool confirm) override;
};
