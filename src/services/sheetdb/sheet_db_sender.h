#pragma once

#include "services/backend/data_sender.h"
#include "sheet_db_client.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <chrono>
#include <optional>

class Clock;
class QNetworkAccessManager;

// The data sender of the hosted spreadsheet service, for the developer scenario simulator. It
// keeps the event log, live statuses, gate pins, users, company profiles, vehicles and cargo
// cards in the sheets "logs", "live_status", "terminals", "users", "companies", "vehicles" and
// "cargo_cards"; every other operation gives the neutral answer without a request (a read that
// failed for want of a backend; every place is a terminal). Every lookup reads a whole sheet and
// filters here. A network failure, an unexpected status or a time-out is logged in the
// operation's own line; a read then gives its failed outcome, a write its neutral result.
class SheetDbSender final : public NeutralDataSender
{
public:
    // serviceRoot and serviceId: the spreadsheet settings of the build. The clock gives every
    // time written into a row.
    SheetDbSender(QNetworkAccessManager &network, const QString &serviceRoot,
                  const QString &serviceId, Clock &clock,
                  std::chrono::milliseconds requestTimeout = SheetDbClient::defaultTimeout);

    // Event log. The sheet keeps no ids of writes (clientEventId): each write appends a row.
    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event) override;
    QCoro::Task<WriteResult> submitTripReport(TripReport report, QString clientEventId) override;
    QCoro::Task<WriteResult> submitShiftReport(ShiftReport report, QString clientEventId) override;
    QCoro::Task<bool> submitCmrDocument(CmrDocument document) override;
    // The company's rows as the sheet holds them, in sheet order.
    QCoro::Task<ReadResult<QList<QJsonObject>>> fetchTerminalEvents(QString companyId) override;
    QCoro::Task<ReadResult<QStringList>> fetchSavedTerminalNames() override;

    // Live status: every push appends a row; the reader keeps each driver's latest.
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) override;
    QCoro::Task<ReadResult<QList<LiveDriverStatus>>>
    fetchLiveStatuses(LiveStatusQuery query) override;

    // Gate pins.
    QCoro::Task<ReadResult<QList<GateDefinition>>> fetchGates() override;
    QCoro::Task<WriteResult> createNewTerminal(NewTerminalPoint point) override;
    QCoro::Task<ReadResult<QString>> fetchLocationTypeCode(QString locationId) override;

    // Accounts and company profiles. No password is written or handed out.
    QCoro::Task<ReadResult<std::optional<UserMap>>> findUser(QString companyId,
                                                             QString phone) override;
    QCoro::Task<AccountChange> addUser(NewAccount account) override;
    QCoro::Task<AccountChange> updateUserRoles(QString companyId, QString linkedGroups,
                                               QString phone, QStringList roles) override;
    QCoro::Task<ReadResult<QList<UserMap>>> fetchCompanyUsers(QString companyId) override;
    QCoro::Task<ReadResult<QStringList>> fetchAllOrganizations() override;
    QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
    fetchCompanyProfile(QString companyId) override;
    QCoro::Task<bool> saveCompanyProfile(CompanyProfile profile) override;

    // Vehicles and cargo cards.
    QCoro::Task<bool> saveVehiclePair(VehiclePair pair) override;
    QCoro::Task<ReadResult<std::optional<VehiclePair>>>
    lookupVehicle(QString companyId, QString number, VehicleType type) override;
    QCoro::Task<ReadResult<std::optional<VehicleUnit>>>
    lookupVehicleUnit(QString number, VehicleType type) override;
    // The card is handed out even when it could not be stored: its number follows from the
    // phone, so storing it again later gives the same card.
    QCoro::Task<std::optional<CargoCard>> issueCargoCard(QString companyId, QString driverName,
                                                         QString driverPhone) override;
    QCoro::Task<ReadResult<std::optional<CargoCard>>> fetchCargoCard(CargoCardQuery query) override;
    QCoro::Task<std::optional<CargoCard>> linkCargoCard(QString cardNumber, QString companyId,
                                                        QString driverName,
                                                        QString driverPhone) override;
    QCoro::Task<ReadResult<std::optional<CargoCard>>>
    fetchCargoCardByNumber(QString cardNumber) override;

private:
    // The request steps every operation stands on. Each logs a failure once, as the given
    // prefix followed by why.
    // The sheet's rows, in sheet order.
    QCoro::Task<ReadResult<QList<QJsonObject>>> readSheet(QString sheet, QString errorPrefix);
    QCoro::Task<WriteResult> appendRow(QString sheet, QJsonObject row, QString errorPrefix);
    QCoro::Task<bool> updateRows(QString sheet, QString column, QString value, QJsonObject cells,
                                 QString errorPrefix);

    // The sheet of the gate pins, which the event log reads too.
    static inline const QString terminalsSheet = QStringLiteral("terminals");

    // The pins of the terminals sheet.
    QCoro::Task<ReadResult<QList<GateDefinition>>> readGates(QString errorPrefix);
    // The card's row appended; the card itself whatever the append gives.
    QCoro::Task<CargoCard> storeNewCard(CargoCard card, QString operation);

    [[nodiscard]] QDateTime now() const;

    SheetDbClient m_client;
    Clock &m_clock;
};
