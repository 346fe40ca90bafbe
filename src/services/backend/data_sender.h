#pragma once

#include "core/models/fleet/board_journal_entry.h"
#include "core/models/fleet/cargo_card.h"
#include "core/models/company/chat_message.h"
#include "core/models/cmr/cmr_cloud_record.h"
#include "core/models/fleet/fleet_unit_ref.h"
#include "core/models/fleet/maintenance_report.h"
#include "core/models/fleet/vehicle_pair.h"
#include "core/models/fleet/vehicle_unit.h"
#include "core/models/cmr/cmr_document.h"
#include "core/models/company/company_profile.h"
#include "core/models/gates/gate_definition.h"
#include "core/models/places/location_boundary.h"
#include "core/models/places/location_firm.h"
#include "core/models/places/planned_stop.h"
#include "core/models/places/traffic_jam_alert.h"
#include "core/models/trips/live_driver_status.h"
#include "core/models/trips/shift_report.h"
#include "core/models/places/terminal_instruction.h"
#include "core/models/trips/trip_report.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The outcome of one of the writes that survive being offline: whether the backend stored
// it, and the HTTP status of the last attempt (0 when no answer came), which tells a write
// worth retrying from one the backend refuses for good.
struct WriteResult
{
    bool stored = false;
    int status = 0;

    // A 4xx answer that no retry can change (not 401, 403, 408 or 429: those may pass later).
    [[nodiscard]] bool refusedForGood() const;
    explicit operator bool() const { return stored; }
};

// One row of the event journal.
struct TerminalEvent
{
    QString companyId;
    QString coordinates;
    QString driverId;
    QString eventType;
    QString terminalName;
    QString truckNo;
    QString chassisNo;
    QString containerNo;
    QString cardNumber;
    QString gateId;
    QString locationId;
    QString addressGps = defaultAddressGps();
    // Identifies this write across retries and replays, so the backend stores it once.
    QString clientEventId;

    [[nodiscard]] static QString defaultAddressGps();
};

// Which live statuses to read: one company's, with more companies or all of them.
struct LiveStatusQuery
{
    QString companyId;
    QStringList additionalCompanyIds;
    bool includeAllCompanies = false;
};

// Every backend read and write of the program. Operations never throw because of the
// backend: network failures, error statuses and time-outs come back as false, nullopt or an
// empty list.
class DataSender
{
public:
    virtual ~DataSender() = default;

    // Event journal.
    virtual QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event) = 0;
    // clientEventId: as for TerminalEvent; the queued sender fills it when empty.
    virtual QCoro::Task<WriteResult> submitTripReport(TripReport report, QString clientEventId) = 0;
    virtual QCoro::Task<WriteResult> submitShiftReport(ShiftReport report,
                                                       QString clientEventId) = 0;
    virtual QCoro::Task<bool> submitCmrDocument(CmrDocument document) = 0;
    // The company's journal rows, newest first, with the report column keys added.
    virtual QCoro::Task<QList<QJsonObject>> fetchTerminalEvents(QString companyId) = 0;
    virtual QCoro::Task<QStringList> fetchDriverVisitedTerminalNames(QString companyId,
                                                                     QString driverPhone,
                                                                     int limit) = 0;
    virtual QCoro::Task<QStringList> fetchSavedTerminalNames() = 0;

    // Live status.
    virtual QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) = 0;
    virtual QCoro::Task<QList<LiveDriverStatus>> fetchLiveStatuses(LiveStatusQuery query) = 0;

    // Users and sign-in, the company profile, chat, reports, feedback, photos, language
    // requests and terminal instructions.
    // An account as callers read it: "phone", "role", "brenmoor" (the company id under its
    // legacy key), "companyId", "name", "cargoCardNumber", "linked_groups". Never a password.
    using UserMap = QMap<QString, QString>;
    struct ChatMessageDraft
    {
        QString body;
        QString companyId;
        QString messageType = QStringLiteral("text");
        QString senderName;
        QString senderPhone;
        QString senderRole;
        QString sourceLang;
        QString threadId;
        QString eventId;
        QStringList imageUrls;
    };
    struct DriverReportDraft
    {
        QString body;
        QString companyId;
        QString driverName;
        QString driverPhone;
        QString eventId;
        QStringList imageUrls;
        QString subject;
    };
    struct FeedbackDraft
    {
        QString appVersion;
        QString category;
        QString companyId;
        QString deviceInfo;
        QString driverPhone;
        QString message;
    };
    struct LanguageRequest
    {
        QString deviceLocale;
        QString requestedLang;
        QString driverPhone;
        QString note;
    };
    struct TerminalInstructionDraft
    {
        QString authorPhone;
        QString locationId;
        QString phase;
        QString sourceLang;
        QString text;
    };
    virtual QCoro::Task<std::optional<UserMap>> verifyLogin(QString companyId, QString credential,
                                                            QString phone) = 0;
    virtual QCoro::Task<std::optional<UserMap>> findUser(QString companyId, QString phone) = 0;
    // roles: a role field as typed ("planner; driver").
    virtual QCoro::Task<bool> addUser(QString companyId, QString phone, QString roles) = 0;
    // Only the account of that phone in that organisation; empty linkedGroups leaves them.
    virtual QCoro::Task<bool> updateUserRoles(QString companyId, QString linkedGroups,
                                              QString phone, QStringList roles) = 0;
    // The current credential proves who asks; the backend checks it.
    virtual QCoro::Task<bool> updateUserPassword(QString companyId, QString phone,
                                                 QString currentPassword,
                                                 QString newPassword) = 0;
    virtual QCoro::Task<QList<UserMap>> fetchCompanyUsers(QString companyId) = 0;
    virtual QCoro::Task<QStringList> fetchAllOrganizations() = 0;
    virtual QCoro::Task<std::optional<CompanyProfile>> fetchCompanyProfile(QString companyId) = 0;
    virtual QCoro::Task<bool> saveCompanyProfile(CompanyProfile profile) = 0;
    // The newest `limit` messages of the thread, oldest first.
    virtual QCoro::Task<QList<ChatMessage>> fetchChatMessages(QString threadId, int limit) = 0;
    virtual QCoro::Task<bool> sendChatMessage(ChatMessageDraft draft) = 0;
    virtual QCoro::Task<std::optional<QString>> fetchChatMessageTranslation(QString messageId,
                                                                           QString targetLang) = 0;
    // The public address of the stored photo.
    virtual QCoro::Task<std::optional<QString>> uploadReportPhoto(QString companyId,
                                                                  QString phone,
                                                                  QString filePath) = 0;
    virtual QCoro::Task<bool> submitDriverReport(DriverReportDraft report) = 0;
    virtual QCoro::Task<bool> submitUserFeedback(FeedbackDraft feedback) = 0;
    virtual QCoro::Task<bool> submitLanguageRequest(LanguageRequest request) = 0;
    // With their translations into the interface language.
    virtual QCoro::Task<QList<TerminalInstruction>> fetchTerminalInstructions(QString locationId) = 0;
    virtual QCoro::Task<bool> submitTerminalInstruction(TerminalInstructionDraft draft) = 0;
    virtual QCoro::Task<bool> upvoteTerminalInstruction(QString instructionId) = 0;

    // CMR cloud documents, vehicles, cargo cards, maintenance, audit log and board journal.
    // Which cargo card to read: the driver's by phone, else the one numbered by the hint.
    struct CargoCardQuery
    {
        QString driverPhone;
        QString cardNumberHint;
    };
    // A new maintenance report; history holds MaintenanceHistoryEvent::toJson objects.
    struct MaintenanceSubmission
    {
        QString category;
        QString companyId;
        QString description;
        QString driverName;
        QString driverPhone;
        QList<QJsonObject> history;
        QStringList imageUrls;
        QString severity;
        QString unitLabel;
        QString unitType;
    };
    // A mechanic's change of a report; history replaces the stored list.
    struct MaintenanceUpdate
    {
        QList<QJsonObject> history;
        QString reportId;
        QString status;
        QString updatedByPhone;
        std::optional<QString> mechanicNote;
        std::optional<QString> severity;
    };
    struct AuditEvent
    {
        QString action;
        QString actorPhone;
        QString companyId;
        QJsonObject details;
        QString targetTable;
        QString targetId;
    };
    virtual QCoro::Task<bool> upsertCmrCloudRecord(CmrCloudRecord record) = 0;
    // Newest first; a row that cannot be read is skipped.
    virtual QCoro::Task<QList<CmrCloudRecord>> fetchCmrCloudDocuments(QString companyId,
                                                                      int limit) = 0;
    // The newest finished note of the container (and trip), else its newest note.
    virtual QCoro::Task<std::optional<CmrCloudRecord>>
    fetchCmrCloudByContainer(QString companyId, QString containerNumber, QString tripId) = 0;
    virtual QCoro::Task<bool> deleteCmrCloudDocument(QString companyId, QString containerNumber,
                                                     QString tripId) = 0;
    // Vehicles are kept per company: another company's row is never read or changed.
    virtual QCoro::Task<bool> saveVehiclePair(VehiclePair pair) = 0;
    virtual QCoro::Task<std::optional<VehiclePair>> lookupVehicle(QString companyId,
                                                                  QString number,
                                                                  VehicleType type) = 0;
    virtual QCoro::Task<std::optional<VehicleUnit>> lookupVehicleUnit(QString companyId,
                                                                      QString number,
                                                                      VehicleType type) = 0;
    virtual QCoro::Task<std::optional<CargoCard>> issueCargoCard(QString companyId,
                                                                 QString driverName,
                                                                 QString driverPhone) = 0;
    virtual QCoro::Task<std::optional<CargoCard>> fetchCargoCard(CargoCardQuery query) = 0;
    // The stored card once it names the driver; nullopt when the card is another driver's or
    // the update did not happen.
    virtual QCoro::Task<std::optional<CargoCard>> linkCargoCard(QString cardNumber,
                                                                QString companyId,
                                                                QString driverName,
                                                                QString driverPhone) = 0;
    virtual QCoro::Task<std::optional<CargoCard>> fetchCargoCardByNumber(QString cardNumber) = 0;
    // Newest first; the limit is clamped to 1..200.
    virtual QCoro::Task<QList<MaintenanceReport>> fetchMaintenanceReports(QString companyId,
                                                                          int limit) = 0;
    virtual QCoro::Task<bool> submitMaintenanceReport(MaintenanceSubmission report) = 0;
    virtual QCoro::Task<bool> updateMaintenanceReport(MaintenanceUpdate update) = 0;
    virtual QCoro::Task<> logAuditEvent(AuditEvent event) = 0;
    // The stored entry (kept locally when the backend refuses it); nullopt when its type is
    // not allowed for the unit.
    virtual QCoro::Task<std::optional<BoardJournalEntry>>
    addBoardJournalEntry(BoardJournalEntry entry) = 0;
    // Backend and locally kept entries, newest first.
    virtual QCoro::Task<QList<BoardJournalEntry>> fetchBoardJournal(QString companyId,
                                                                    QString unitLabel,
                                                                    QString unitType,
                                                                    int limit) = 0;
    virtual QCoro::Task<QList<BoardJournalEntry>> fetchCompanyBoardJournal(QString companyId,
                                                                           int limit) = 0;
    // Sorted by unit type, then by title.
    virtual QCoro::Task<QList<FleetUnitRef>> fetchCompanyFleetUnits(QString companyId) = 0;

    // Gate pins and places.
    // A point a driver or planner sets for a place; merged into a near pin of its role.
    struct NewTerminalPoint
    {
        // Whether the point may bring back a pin deleted here or in the backend.
        bool allowReviveTombstone = false;
        QString companyId;
        QString coordinates; // "lat, lng"
        QString creatorPhone;
        QString gateRole;
        QString locationId;
        QString terminalName;
        QString locationType = QStringLiteral("terminal");
        QString pointLabel;
        // A new barrier even next to a pin of the same role.
        bool forceNewBarrier = false;
    };
    struct PinDeletion
    {
        QString gateId;
        QString locationId;
        std::optional<double> latitude;
        std::optional<double> longitude;
    };
    struct PointConfirmation
    {
        QString action;
        QString driverPhone;
        QString gateId;
        QString gateRole;
        QString locationId;
        double lat = 0;
        double lng = 0;
        QString triggerType;
    };
    struct TerminalSample
    {
        QString companyId;
        QString driverPhone;
        QString eventType;
        QString gateId;
        QString gateRole;
        double lat = 0;
        double lng = 0;
        double speedMps = 0;
        QString locationId;
    };
    // Live pins, without those deleted on this device.
    virtual QCoro::Task<QList<GateDefinition>> fetchGates() = 0;
    virtual QCoro::Task<WriteResult> createNewTerminal(NewTerminalPoint point) = 0;
    // True once the pin is tombstoned at least on this device.
    virtual QCoro::Task<bool> softDeleteTerminalPin(PinDeletion deletion) = 0;
    // Whether the confirmation row was stored; the pin's trust counters move either way.
    virtual QCoro::Task<bool> recordPointConfirmation(PointConfirmation confirmation) = 0;
    virtual QCoro::Task<bool> recordTerminalSample(TerminalSample sample) = 0;
    // Usable boundaries; an unusable row is left out, never the whole list.
    virtual QCoro::Task<QList<LocationBoundary>> fetchLocationBoundaries() = 0;
    // firmId: empty makes it from the place and the firm name.
    virtual QCoro::Task<bool> upsertLocationFirm(QString companyId, QString createdByPhone,
                                                 QString firmName, QString locationId,
                                                 QString firmId) = 0;
    // Most popular first; every place's firms for an empty location id.
    virtual QCoro::Task<QList<LocationFirm>> fetchLocationFirms(QString locationId) = 0;
    // "terminal" when nothing is known.
    virtual QCoro::Task<QString> fetchLocationTypeCode(QString locationId) = 0;
    // Also renames the place's pins.
    virtual QCoro::Task<bool> upsertLocationProfile(QString displayName, QString locationId,
                                                    QString locationType) = 0;

    // Planned stops and traffic jams.
    struct NewPlannedStop
    {
        QString companyId;
        QString createdBy;
        QString driverPhone;
        QString locationId;
        QString locationName;
        QString locationType;
        int sortOrder = 0;
        std::optional<QDateTime> scheduledAt;
    };
    // The fields to change; a missing one stays as it is.
    struct PlannedStopChange
    {
        QString id;
        std::optional<QString> locationName;
        std::optional<QString> locationId;
        std::optional<QString> locationType;
        std::optional<QString> status;
        std::optional<QDateTime> scheduledAt;
        bool clearScheduledAt = false;
    };
    struct TrafficJamReport
    {
        QString companyId;
        QString driverPhone;
        QString locationId;
        QString locationName;
        double lat = 0;
        double lng = 0;
    };
    // Open stops of the driver, in route order.
    virtual QCoro::Task<QList<PlannedStop>> fetchPlannedStops(QString companyId,
                                                              QString driverPhone) = 0;
    // Open stops of the company, or of one driver when a phone is given.
    virtual QCoro::Task<QList<PlannedStop>> fetchCompanyPlannedStops(QString companyId,
                                                                     QString driverPhone) = 0;
    virtual QCoro::Task<bool> addPlannedStop(NewPlannedStop stop) = 0;
    virtual QCoro::Task<bool> updatePlannedStop(PlannedStopChange change) = 0;
    virtual QCoro::Task<bool> completePlannedStop(QString id) = 0;
    // Position i of the list gets the order i; all stops are renumbered or none.
    virtual QCoro::Task<bool> reorderPlannedStops(QStringList orderedIds) = 0;
    // Active jams reported in the last 6 hours, newest first.
    virtual QCoro::Task<QList<TrafficJamAlert>> fetchTrafficJams(QString companyId) = 0;
    // The new alert's id; empty when it was not stored.
    virtual QCoro::Task<QString> reportTrafficJam(TrafficJamReport report,
                                                  std::chrono::minutes ttl) = 0;
    // Renews the alert in the driver's name, or clears it.
    virtual QCoro::Task<bool> confirmTrafficJam(QString id, QString driverPhone, bool confirm) = 0;
};
