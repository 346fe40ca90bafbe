// The spreadsheet sender against the local spreadsheet stand-in over HTTP: what each writer
// puts in its sheet and how its reader reads it back. Tests on the shared stand-in keep to a
// company and phones of their own run; those that read whole sheets get an empty spreadsheet.

#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "local_sheets.h"
#include "log_capture.h"
#include "read_value.h"
#include "services/sheetdb/sheet_db_client.h"
#include "services/sheetdb/sheet_db_sender.h"
#include "virtual_clock.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QtTest>

using namespace Qt::StringLiterals;

using AccountChange = DataSender::AccountChange;
using namespace std::chrono_literals;

namespace {

// Returned as text, because leading zeros count: bounded(10) gives 0 to 9, so nine digits make a
// thousand million equally likely runs.
QString randomDigits(int count)
{
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return digits;
}

// For cells that hold a JSON object as text. Text that does not parse gives an empty object, so a
// comparison with a filled one fails in the ordinary way.
QJsonObject parsedObject(const QJsonValue &text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

// Lets two rows be compared by the columns they have, whatever the cells contain.
QStringList sortedKeys(const QJsonObject &row)
{
    QStringList keys = row.keys();
    keys.sort();
    return keys;
}

} // namespace

class TestSheetDbSender : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    // Held by pointer so that init() can put a fresh clock in its place. The sender works on this
    // object and has to be gone before that happens.
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<LocalSheets> m_shared;
    std::unique_ptr<SheetDbSender> m_sender;
    // A company and a phone prefix of this run alone: the shared stand-in keeps earlier runs.
    QString m_company;
    // "38" and nine digits, to which a test adds two of its own: "01" gives a number of 13 digits.
    // It holds digits only, so it equals what the sender stores once a leading "+" is removed.
    QString m_phonePrefix;

    // Takes the clock as it is at the time of the call, so it needs init() to have run, and the
    // sender returned must not be used after the next init(). Advancing the clock shows in the
    // rows this sender writes afterwards.
    std::unique_ptr<SheetDbSender> senderFor(const LocalSheets &sheets)
    {
        return std::make_unique<SheetDbSender>(m_network, sheets.rootUrl().toString(),
                                               sheets.serviceId(), *m_clock);
    }

    // Reads through the bare client, past the sender's readers, and so shows the columns as they
    // are stored.
    QList<QJsonObject> rawRows(const LocalSheets &sheets, const QString &sheet)
    {
        SheetDbClient client(m_network, sheets.rootUrl().toString(), sheets.serviceId());
        const SheetAnswer answer = QCoro::waitFor(client.read(sheet));
        // A failed read does not stop the test here. The warning explains why the caller's check
        // of the row count fails afterwards.
        if (!answer.ok())
            qWarning() << "reading" << sheet << "failed:" << answer.error;
        return answer.rows;
    }

    // Writes a row just as given, which lets a test store columns and spellings that the sender
    // itself would not produce.
    bool rawAppend(const LocalSheets &sheets, const QString &sheet, const QJsonObject &row)
    {
        SheetDbClient client(m_network, sheets.rootUrl().toString(), sheets.serviceId());
        return QCoro::waitFor(client.append(sheet, row)).ok();
    }

    // The whole sheet is read and filtered here, in sheet order. The comparison is exact, so the
    // value has to be given the way it is stored: phones as digits, companies in lower case.
    QList<QJsonObject> rawRowsWhere(const QString &sheet, const QString &column,
                                    const QString &value)
    {
        QList<QJsonObject> rows = rawRows(*m_shared, sheet);
        rows.removeIf(
            [&](const QJsonObject &row) { return JsonFields::text(row, column) != value; });
        return rows;
    }

    QString phone(const QString &suffix) const { return m_phonePrefix + suffix; }

    // A new account of that phone and roles.
    [[nodiscard]] DataSender::AccountChange add(const QString &company, const QString &phone,
                                                const QString &roles) const
    {
        // A one-time password is passed along on purpose of the interface, yet the stored row is
        // expected to show no trace of it.
        return QCoro::waitFor(m_sender->addUser({.companyId = company,
                                                 .phone = phone,
                                                 .name = {},
                                                 .roles = roles,
                                                 .oneTimePassword = u"Once-1234"_s}));
    }

private Q_SLOTS:
    // Runs once before the tests. When a check fails here, Qt Test skips the test functions, so
    // they can use m_shared without looking for null.
    void initTestCase()
    {
        QString why;
        m_shared = LocalSheets::fixture(&why);
        QVERIFY2(m_shared, qPrintable(why));
        // Company and phone prefix share the same digits, which makes the rows of one run easy to
        // pick out in the sheets.
        const QString run = randomDigits(9);
        m_company = u"acme-"_s + run;
        m_phonePrefix = u"38"_s + run;
    }

    // Every test starts at 08:00 on 5 January 2026.
    void init()
    {
        // The old sender goes first, since it still refers to the clock that the next line
        // destroys.
        m_sender.reset();
        m_clock = std::make_unique<VirtualClock>();
        m_sender = senderFor(*m_shared);
    }

    // Each writer of the event log fills the columns of its kind of row, and the company's
    // reader finds them all, in the order written, by the column they are written in.
    void eventLogRowsReadBackByCompany()
    {
        const QString driverPhone = phone(u"01"_s);
        // Blanks and capitals as a person might type them; the stored row must hold the plain
        // lower-case id, or the readers would not find it by company.
        const QString typedCompany = u"  "_s + m_company.toUpper() + u" "_s;

        TerminalEvent crossing;
        crossing.companyId = typedCompany;
        crossing.coordinates = u"51.9489, 4.0523"_s;
        crossing.driverId = u"+"_s + driverPhone;
        crossing.eventType = u"📥 АВТО В'ЇЗД"_s;
        crossing.terminalName = u"ECT Delta"_s;
        crossing.truckNo = u"AA1234BB"_s;
        crossing.chassisNo = u"BX5678CH"_s;
        crossing.containerNo = u"MSCU1234565"_s;
        QVERIFY(QCoro::waitFor(m_sender->logTerminalEvent(crossing)).stored);

        m_clock->advance(5min);
        // The same crossing with card, gate and place ids added. These three turn the address
        // column from a fixed label into a JSON object.
        TerminalEvent carded = crossing;
        carded.cardNumber = u"CC"_s + driverPhone;
        carded.gateId = u"ect-delta_entry"_s;
        carded.locationId = u"ect-delta"_s;
        QVERIFY(QCoro::waitFor(m_sender->logTerminalEvent(carded)).stored);

        m_clock->advance(5min);
        TripReport trip;
        trip.tripId = u"trip-9"_s;
        trip.driverId = driverPhone;
        trip.companyId = m_company;
        // From 06:00:00 to 07:35:40 is 95 minutes and 40 seconds. The row must say 95: seconds are
        // cut off, not rounded.
        trip.startedAt = QDateTime(QDate(2026, 1, 5), QTime(6, 0));
        trip.endedAt = QDateTime(QDate(2026, 1, 5), QTime(7, 35, 40));
        trip.rig = {.truck = {u"AA1234BB"_s, u"T-17"_s},
                    .chassis = {u"BX5678CH"_s, u"C-4"_s},
                    .container = {u"MSCU1234565"_s}};
        QVERIFY(QCoro::waitFor(m_sender->submitTripReport(trip, {})).stored);

        ShiftReport shift;
        shift.driverId = driverPhone;
        shift.companyId = m_company;
        // From 05:00:00 to 06:35:59 is 95 minutes and 59 seconds, one second short of 96, and
        // again 95 is expected.
        shift.shiftStartedAt = QDateTime(QDate(2026, 1, 5), QTime(5, 0));
        shift.shiftEndedAt = QDateTime(QDate(2026, 1, 5), QTime(6, 35, 59));
        // The number of events appears in the row's place column, as 12 crossings.
        for (int i = 0; i < 12; ++i)
            shift.events.append(GateCrossingEvent{.gateId = u"g%1"_s.arg(i),
                                                  .timestamp = shift.shiftStartedAt.addSecs(i)});
        QVERIFY(QCoro::waitFor(m_sender->submitShiftReport(shift, {})).stored);

        CmrDocument note;
        note.cmrId = u"cmr-1"_s;
        note.driverId = driverPhone;
        note.companyId = m_company;
        // The milliseconds matter: 345 must come out as ".345000", because the time column has six
        // decimals.
        note.capturedAt = QDateTime(QDate(2026, 1, 5), QTime(7, 1, 2, 345));
        note.rig.truck.plate = u"AA1234BB"_s;
        note.rig.truck.internal = u"T-17"_s;
        note.rig.chassis.plate = u"BX5678CH"_s;
        note.rig.chassis.internal = u"C-4"_s;
        note.rig.container.number = u"TGHU7654321"_s;
        note.coordinates = u"51.9, 4.1"_s;
        QVERIFY(QCoro::waitFor(m_sender->submitCmrDocument(note)));

        // This company's id begins with the id of the first one, so a reader that compared only
        // the beginning would return its row as well.
        TerminalEvent otherCompany = crossing;
        otherCompany.companyId = m_company + u"-other"_s;
        QVERIFY(QCoro::waitFor(m_sender->logTerminalEvent(otherCompany)).stored);

        // Asked for in capitals, against ids stored in lower case. Of the six rows written, the
        // one of the other company must be missing.
        const QList<QJsonObject> rows
            = readValue(m_sender->fetchTerminalEvents(m_company.toUpper()));
        QCOMPARE(rows.size(), 5);

        // Compared as a whole further down, so an additional column would fail the test just as a
        // wrong cell would. The plus sign of the phone and the blanks around the company are gone.
        const QJsonObject crossingRow{
            {u"ID_Часу (Комп'ютер)"_s, u"05.01.2026 08:00"_s},
            {u"Час для Логіста"_s, u"2026-01-05T08:00:00.000000"_s},
            {u"Водій"_s, driverPhone},
            {u"Номер Трака"_s, u"AA1234BB"_s},
            {u"Номер Шасі"_s, u"BX5678CH"_s},
            {u"Замовник (Логіст)"_s, m_company},
            {u"Подія (Статус)"_s, u"📥 АВТО В'ЇЗД"_s},
            {u"Локація (Термінал)"_s, u"ECT Delta"_s},
            {u"Номер Контейнера / Реліз"_s, u"MSCU1234565"_s},
            {u"Координати GPS"_s, u"51.9489, 4.0523"_s},
            {u"Адреса GPS"_s, u"Platform Crowdsourced Point"_s},
        };
        QCOMPARE(rows[0], crossingRow);

        QCOMPARE(rows[1].value(u"ID_Часу (Комп'ютер)"_s).toString(), u"05.01.2026 08:05"_s);
        // The label of the plain crossing moves into "source", and the ids stand beside it.
        QCOMPARE(parsedObject(rows[1].value(u"Адреса GPS"_s)),
                 QJsonObject({{u"source"_s, u"Platform Crowdsourced Point"_s},
                              {u"cardNumber"_s, QString(u"CC"_s + driverPhone)},
                              {u"companyId"_s, m_company},
                              {u"gateId"_s, u"ect-delta_entry"_s},
                              {u"locationId"_s, u"ect-delta"_s}}));

        // The order of the rows is the order of writing, not of the times they carry: this trip
        // ended at 07:35, before the crossings above were logged.
        const QJsonObject &tripRow = rows[2];
        QCOMPARE(sortedKeys(tripRow), sortedKeys(crossingRow));
        // The two time columns differ in origin: this one is the clock at sending, 08:00 plus
        // twice five minutes, the next one the end of the trip.
        QCOMPARE(tripRow.value(u"ID_Часу (Комп'ютер)"_s).toString(), u"05.01.2026 08:10"_s);
        QCOMPARE(tripRow.value(u"Час для Логіста"_s).toString(), u"2026-01-05T07:35:40.000000"_s);
        // Plate and internal number share a cell, with a slash between them; the crossings, which
        // have no internal number, store the plate alone.
        QCOMPARE(tripRow.value(u"Номер Трака"_s).toString(), u"AA1234BB / T-17"_s);
        QCOMPARE(tripRow.value(u"Номер Шасі"_s).toString(), u"BX5678CH / C-4"_s);
        QCOMPARE(tripRow.value(u"Подія (Статус)"_s).toString(), u"TRIP_REPORT"_s);
        QCOMPARE(tripRow.value(u"Локація (Термінал)"_s).toString(), u"Рейс trip-9 (95 хв)"_s);
        QCOMPARE(tripRow.value(u"Координати GPS"_s).toString(), u"trip_duration_min=95"_s);
        // The complete report travels as JSON in the address column, so nothing is lost that has
        // no column of its own.
        QCOMPARE(parsedObject(tripRow.value(u"Адреса GPS"_s)), trip.toJson());

        // A shift report has no rig and no container: those columns are not written.
        const QJsonObject &shiftRow = rows[3];
        // The expected names are listed in the order sort() gives them, by character code: Latin
        // before Cyrillic. A new column has to be put in at its sorted place.
        QCOMPARE(sortedKeys(shiftRow),
                 QStringList({u"ID_Часу (Комп'ютер)"_s, u"Адреса GPS"_s, u"Водій"_s,
                              u"Замовник (Логіст)"_s, u"Координати GPS"_s, u"Локація (Термінал)"_s,
                              u"Подія (Статус)"_s, u"Час для Логіста"_s}));
        // Unlike the trip row, both time columns of a shift come from the end of the shift; the
        // clock stood at 08:10.
        QCOMPARE(shiftRow.value(u"ID_Часу (Комп'ютер)"_s).toString(), u"05.01.2026 06:35"_s);
        QCOMPARE(shiftRow.value(u"Час для Логіста"_s).toString(), u"2026-01-05T06:35:59.000000"_s);
        QCOMPARE(shiftRow.value(u"Подія (Статус)"_s).toString(), u"SHIFT_REPORT"_s);
        QCOMPARE(shiftRow.value(u"Локація (Термінал)"_s).toString(),
                 u"Звіт зміни (12 перетинів)"_s);
        QCOMPARE(shiftRow.value(u"Координати GPS"_s).toString(), u"shift_duration_min=95"_s);
        QCOMPARE(parsedObject(shiftRow.value(u"Адреса GPS"_s)), shift.toJson());

        const QJsonObject &cmrRow = rows[4];
        // Here the first column is the clock again, while the second is the moment of capture with
        // its milliseconds.
        QCOMPARE(cmrRow.value(u"ID_Часу (Комп'ютер)"_s).toString(), u"05.01.2026 08:10"_s);
        QCOMPARE(cmrRow.value(u"Час для Логіста"_s).toString(), u"2026-01-05T07:01:02.345000"_s);
        QCOMPARE(cmrRow.value(u"Подія (Статус)"_s).toString(), u"CMR_REPORT"_s);
        QCOMPARE(cmrRow.value(u"Локація (Термінал)"_s).toString(), u"CMR cmr-1"_s);
        QCOMPARE(cmrRow.value(u"Номер Трака"_s).toString(), u"AA1234BB / T-17"_s);
        QCOMPARE(cmrRow.value(u"Номер Контейнера / Реліз"_s).toString(), u"TGHU7654321"_s);
        QCOMPARE(cmrRow.value(u"Координати GPS"_s).toString(), u"51.9, 4.1"_s);
        QCOMPARE(parsedObject(cmrRow.value(u"Адреса GPS"_s)), note.toJson());

        QCOMPARE(readValue(m_sender->fetchTerminalEvents(m_company + u"-other"_s)).size(), 1);
        // A company without rows is a successful read with an empty list, not a failure.
        QVERIFY(readValue(m_sender->fetchTerminalEvents(m_company + u"-none"_s)).isEmpty());
    }

    // Pushes append rows; the reader gives one status per driver and company, the latest,
    // newest first.
    void liveStatusGivesTheLatestRowOfEachDriver()
    {
        // The id is stored in capitals for the partner's driver below and asked for in lower case,
        // so the query has to ignore case.
        const QString partner = m_company + u"-partner"_s;
        const LiveDriverStatus first{.driverId = phone(u"11"_s),
                                     .companyId = m_company,
                                     .rig = {.truck = {u"AA1111BB"_s}},
                                     .tripState = TripState::shiftActive,
                                     .lastAction = TripAction::gateIn,
                                     .locationLabel = u"ECT Delta"_s,
                                     .updatedAt = m_clock->now()};
        // Same driver and company as the first status but two minutes later, so this one must
        // replace it for readers although both rows stay in the sheet.
        LiveDriverStatus moved = first;
        moved.rig.truck.plate = u"AA2222BB"_s;
        moved.locationLabel = u"Euromax"_s;
        moved.updatedAt = m_clock->now().addSecs(120);
        LiveDriverStatus colleague = first;
        colleague.driverId = phone(u"12"_s);
        colleague.updatedAt = m_clock->now().addSecs(60);
        // The same phone at another company counts as a driver of its own and must not be merged
        // with the rows above.
        LiveDriverStatus partnerDriver = first;
        partnerDriver.companyId = partner.toUpper();
        partnerDriver.updatedAt = m_clock->now().addSecs(30);

        for (const LiveDriverStatus &status : {first, moved, colleague, partnerDriver})
            QVERIFY(QCoro::waitFor(m_sender->pushLiveStatus(status)).stored);
        // The first status, the moved one and the partner's share this phone; the colleague has
        // another. Three rows show that pushes append and do not overwrite.
        QCOMPARE(rawRowsWhere(u"live_status"_s, u"driverId"_s, first.driverId).size(), 3);

        LiveStatusQuery query;
        query.companyId = m_company;
        const QList<LiveDriverStatus> own = readValue(m_sender->fetchLiveStatuses(query));
        // Times run 120, 60 and 30 seconds after the start for moved, colleague and partner.
        // Newest first puts them in that order, which is not the order of writing for the last two
        // lists alone but holds for the times.
        QCOMPARE(own.size(), 2);
        QCOMPARE(own[0], moved);
        QCOMPARE(own[1], colleague);

        query.additionalCompanyIds = {partner};
        const QList<LiveDriverStatus> withPartner = readValue(m_sender->fetchLiveStatuses(query));
        QCOMPARE(withPartner.size(), 3);
        QCOMPARE(withPartner[2], partnerDriver);

        // The additional company is removed so that the flag alone brings the partner's driver
        // back.
        query.additionalCompanyIds.clear();
        query.includeAllCompanies = true;
        const QList<LiveDriverStatus> all = readValue(m_sender->fetchLiveStatuses(query));
        QVERIFY(all.contains(partnerDriver));
        QVERIFY(!all.contains(first));
    }

    // Pins are appended to the terminals sheet and read back through the gate loader; a new
    // point of a place's role moves to the mean of that role's pins.
    void gatePinsReadIntoGateDefinitions()
    {
        // A spreadsheet of its own, because fetchGates() returns the pins of the whole sheet and
        // the test counts them.
        QString why;
        const auto sheets = LocalSheets::create(&why);
        QVERIFY2(sheets && sheets->start(&why), qPrintable(why));
        const auto sender = senderFor(*sheets);

        // Untidy input: the place name has the role after a dash, and the fields have blanks and
        // capitals around them. The first row read back shows the tidy form of each.
        PlacesBackend::NewTerminalPoint entry;
        entry.companyId = u" Acme "_s;
        entry.coordinates = u" 51.5, 4.0 "_s;
        entry.creatorPhone = u"+31 6 1234 5678"_s;
        entry.gateRole = u" Entry "_s;
        entry.terminalName = u"  ECT Delta — В'їзд"_s;
        QVERIFY(QCoro::waitFor(sender->createNewTerminal(entry)).stored);
        // Taken before the clock moves on, because the id of the first gate ends in these
        // milliseconds.
        const qint64 firstMillis = m_clock->now().toMSecsSinceEpoch();
        // The ids of new gates contain the time, so without this step the second entry would be
        // given the same id as the first.
        m_clock->advance(1s);
        PlacesBackend::NewTerminalPoint secondEntry = entry;
        // The mean with the first entry is (51.5 + 51.75) / 2 = 51.625, at the unchanged longitude
        // 4.
        secondEntry.coordinates = u"51.75,4"_s;
        QVERIFY(QCoro::waitFor(sender->createNewTerminal(secondEntry)).stored);
        m_clock->advance(1s);
        PlacesBackend::NewTerminalPoint exit = entry;
        // Another role at the same place: the exit must be stored where it was given, at 51.5 and
        // 4.5, and not be drawn towards the entries.
        exit.gateRole = u"exit"_s;
        exit.coordinates = u"51.5, 4.5"_s;
        exit.locationId = u"ect-delta"_s;
        QVERIFY(QCoro::waitFor(sender->createNewTerminal(exit)).stored);

        const QList<QJsonObject> rows = rawRows(*sheets, u"terminals"_s);
        QCOMPARE(rows.size(), 3);
        // The first pin keeps its own position after the second has been added; only the new row
        // gets the mean. The place id is made from the name, as none was given.
        QCOMPARE(rows[0],
                 QJsonObject({{u"terminalName"_s, u"ECT Delta"_s},
                              {u"locationName"_s, u"ECT Delta"_s},
                              {u"locationId"_s, u"ect-delta"_s},
                              {u"gateId"_s, u"ect-delta_entry_%1"_s.arg(firstMillis)},
                              {u"gateRole"_s, u"entry"_s},
                              {u"coordinates"_s, u"51.5, 4"_s},
                              {u"creatorPhone"_s, u"31612345678"_s},
                              {u"companyId"_s, u"acme"_s},
                              {u"popularity"_s, u"1"_s}}));
        QCOMPARE(rows[1].value(u"coordinates"_s).toString(), u"51.625, 4"_s);
        QCOMPARE(rows[2].value(u"coordinates"_s).toString(), u"51.5, 4.5"_s);

        const QList<GateDefinition> gates = readValue(sender->fetchGates());
        QCOMPARE(gates.size(), 3);
        // The name of a gate is put together by the reader from place and role, since the sheet
        // has only "ECT Delta".
        const GateDefinition expectedEntry{.gateId = u"ect-delta_entry_%1"_s.arg(firstMillis),
                                           .name = u"ECT Delta — В'їзд"_s,
                                           .lat = 51.5,
                                           .lng = 4.0,
                                           .locationId = u"ect-delta"_s,
                                           .role = GateRole::entry};
        QVERIFY(gates.contains(expectedEntry));
        const auto exitGate = std::find_if(gates.cbegin(), gates.cend(), [](const auto &gate) {
            return gate.role == GateRole::exit;
        });
        // Checked before the iterator is used below, as end() must not be dereferenced.
        QVERIFY(exitGate != gates.cend());
        // The exit was created from the entry's input, whose name says entry. The suffix read back
        // follows the role instead.
        QCOMPARE(exitGate->name, u"ECT Delta — Виїзд"_s);
        QCOMPARE(exitGate->lng, 4.5);
    }

    // The log texts are beginnings of lines, since the test looks for lines that start with them.
    // The last row is the one that gets stored, and its log text is not used.
    void refusedOrUnparsedPins_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("locationId");
        QTest::addColumn<QString>("coordinates");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("logged");
        QTest::newRow("plate as name") << u"AA1234BB"_s << QString() << u"51.5, 4"_s << false
                                       << u"[SheetDB] reject junk/plate location name: "_s;
        QTest::newRow("only a gate number") << u"Gate 3"_s << QString() << u"51.5, 4"_s << false
                                            << u"[SheetDB] reject junk/plate location name: "_s;
        // The name is a good one here, so the refusal can only come from the place id made up of
        // digits.
        QTest::newRow("digits as place id") << u"ECT Delta"_s << u"12345"_s << u"51.5, 4"_s << false
                                            << u"[SheetDB] reject junk location_id: 12345"_s;
        // One number is no position, yet the pin is not refused: the text is stored with its
        // blanks trimmed.
        QTest::newRow("single number kept")
            << u"ECT Delta"_s << QString() << u" 51.5 "_s << true << QString();
    }
    void refusedOrUnparsedPins()
    {
        QFETCH(QString, name);
        QFETCH(QString, locationId);
        QFETCH(QString, coordinates);
        QFETCH(bool, stored);
        QFETCH(QString, logged);
        QString why;
        // Each data row gets an empty spreadsheet, so one row or none tells whether this very pin
        // was stored.
        const auto sheets = LocalSheets::create(&why);
        QVERIFY2(sheets && sheets->start(&why), qPrintable(why));
        const auto sender = senderFor(*sheets);
        PlacesBackend::NewTerminalPoint point;
        point.companyId = u"acme"_s;
        point.coordinates = coordinates;
        point.creatorPhone = u"316"_s;
        point.gateRole = u"entry"_s;
        point.locationId = locationId;
        point.terminalName = name;

        // Set up before the call, so that the line about the refusal is caught.
        LogCapture log;
        const WriteResult result = QCoro::waitFor(sender->createNewTerminal(point));
        QCOMPARE(result.stored, stored);
        const QList<QJsonObject> rows = rawRows(*sheets, u"terminals"_s);
        QCOMPARE(rows.size(), stored ? 1 : 0);
        if (stored) {
            QCOMPARE(rows[0].value(u"coordinates"_s).toString(), u"51.5"_s);
        } else {
            // A failed request also leaves "stored" false; this check tells that the point itself
            // was turned down.
            QVERIFY(result.refusedForGood());
            QCOMPARE(log.linesStartingWith(logged).size(), 1);
        }
    }

    // Names offered for new places: pins weighted by popularity, event log places by one,
    // report rows and the queue in front of a terminal left out, spellings merged.
    void savedTerminalNamesByScore()
    {
        // The names are collected over whole sheets, so rows of other tests would change the
        // scores.
        QString why;
        const auto sheets = LocalSheets::create(&why);
        QVERIFY2(sheets && sheets->start(&why), qPrintable(why));
        const auto sender = senderFor(*sheets);
        // Scores add up across spellings: "ECT Delta" with 3 and "ect delta" with the number 2
        // reach at least 5. Popularity comes as text or as a number, and "many" is neither, which
        // must not break the reading. The queue entry has 9 and would lead the list if it were not
        // left out.
        const QList<QJsonObject> pins{
            {{u"terminalName"_s, u"ECT Delta"_s},
             {u"locationName"_s, u" ECT Delta "_s},
             {u"popularity"_s, u"3"_s}},
            {{u"terminalName"_s, u"Euromax"_s}, {u"popularity"_s, u"many"_s}},
            {{u"locationName"_s, u"ect delta"_s}, {u"popularity"_s, 2}},
            {{u"locationName"_s, u"Далекі підступи (Черга)"_s}, {u"popularity"_s, u"9"_s}},
        };
        for (const QJsonObject &pin : pins)
            QVERIFY(rawAppend(*sheets, u"terminals"_s, pin));

        TerminalEvent event;
        event.companyId = u"acme"_s;
        event.driverId = u"316"_s;
        // Two spellings of Euromax bring it 2 points from the log, against 1 for RWG. "CMR cmr-1"
        // is sent as an ordinary event but reads like the place column of a report, so it must not
        // be offered.
        for (const QString &place : {u"euromax"_s, u"Euromax"_s, u"RWG"_s, u"CMR cmr-1"_s}) {
            event.terminalName = place;
            QVERIFY(QCoro::waitFor(sender->logTerminalEvent(event)).stored);
        }
        // Its row has a text about the shift in the place column, which must not be taken for a
        // place.
        ShiftReport shift;
        shift.driverId = u"316"_s;
        shift.companyId = u"acme"_s;
        QVERIFY(QCoro::waitFor(sender->submitShiftReport(shift, {})).stored);

        // The order is part of the check: highest score first, with one spelling for each place.
        QCOMPARE(readValue(sender->fetchSavedTerminalNames()),
                 QStringList({u"ECT Delta"_s, u"Euromax"_s, u"RWG"_s}));
    }

    // A log row that carries its kind is a report or a place by the kind, whatever its place
    // column says; a kind this program does not know leaves the row to that column.
    void savedTerminalNamesOfRowsWithAKind()
    {
        QString why;
        const auto sheets = LocalSheets::create(&why);
        QVERIFY2(sheets && sheets->start(&why), qPrintable(why));
        const auto sender = senderFor(*sheets);
        // The second row reads like a CMR report, but its kind makes it a place. The last two have
        // an unknown kind, so the text decides: Waalhaven is kept and "CMR cmr-2" is dropped as a
        // report.
        const QList<std::pair<QString, QString>> rows{
            {u"tripReport"_s, u"Рейс 17 (40 хв)"_s},
            {u"gateEntry"_s, u"CMR Terminal"_s},
            {u"laterKind"_s, u"Waalhaven"_s},
            {u"laterKind"_s, u"CMR cmr-2"_s},
        };
        for (const auto &[kind, place] : rows) {
            // Appended raw, because the rows the sender writes in the test above have no column
            // for the kind.
            QVERIFY(rawAppend(*sheets, u"logs"_s,
                              {{u"Локація (Термінал)"_s, place}, {u"event_kind"_s, kind}}));
        }
        QStringList names = readValue(sender->fetchSavedTerminalNames());
        // The order between names of equal score is not what this test is about, so it is taken
        // out of the comparison.
        names.sort();
        QCOMPARE(names, QStringList({u"CMR Terminal"_s, u"Waalhaven"_s}));
    }

    // Accounts are written without a password, and none is read out of older rows.
    void accountsAreWrittenAndFoundWithoutPassword()
    {
        const QString planner = phone(u"21"_s);
        const QString dispatcher = phone(u"22"_s);
        // Roles are split at the semicolon, trimmed, put in lower case and joined by a comma,
        // giving "planner,driver".
        QCOMPARE(add(u" "_s + m_company.toUpper(), u"+"_s + planner, u"Planner; driver"_s),
                 AccountChange::changed);
        const QList<QJsonObject> written = rawRowsWhere(u"users"_s, u"phone"_s, planner);
        QCOMPARE(written.size(), 1);
        // The full row is compared, so a column for the one-time password would fail here. The
        // company stands under "brenmoor", and the empty name leaves no column.
        QCOMPARE(written[0],
                 QJsonObject({{u"phone"_s, planner},
                              {u"role"_s, u"planner,driver"_s},
                              {u"brenmoor"_s, m_company}}));

        // An older kind of row: its company is under "companyId", and it has a login and a
        // password in plain text.
        QVERIFY(rawAppend(*m_shared, u"users"_s,
                          {{u"phone"_s, dispatcher},
                           {u"login"_s, u"Dispatcher.One"_s},
                           {u"role"_s, u"driver"_s},
                           {u"companyId"_s, m_company},
                           {u"password"_s, u"old-secret"_s}}));

        // Begins after the raw append, so it covers the sender's lookups and lists from here on.
        LogCapture log;
        const auto byPhone = readValue(m_sender->findUser(m_company, planner));
        QVERIFY(byPhone);
        QCOMPARE(byPhone->value(u"role"_s), u"planner,driver"_s);
        QCOMPARE(byPhone->value(u"brenmoor"_s), m_company);
        // One line for the one lookup made so far; the count would have to grow if another were
        // put before it.
        QCOMPARE(log.linesStartingWith(u"[SheetDB] findUser GET  status=200"_s).size(), 1);

        // Logins are matched without regard to case and outer blanks, and the same argument takes
        // a phone or a login.
        const auto byLogin = readValue(m_sender->findUser(m_company, u" DISPATCHER.one"_s));
        QVERIFY(byLogin);
        QCOMPARE(byLogin->value(u"phone"_s), dispatcher);
        QVERIFY(!byLogin->contains(u"password"_s));
        // The phone exists, but at another company. That is a successful read without a user, just
        // as for a number nobody has.
        QVERIFY(!readValue(m_sender->findUser(m_company + u"-other"_s, planner)));
        QVERIFY(!readValue(m_sender->findUser(m_company, phone(u"29"_s))));
        QVERIFY(!log.linesStartingWith(u"[SheetDB] findUser: no row for phone="_s).isEmpty());
        // Searches the lines of the lookups above for the password itself, whatever their prefix.
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(u"old-secret"_s), qPrintable(line));

        const QList<DataSender::UserMap> users
            = readValue(m_sender->fetchCompanyUsers(m_company.toUpper()));
        // One account has its company under "brenmoor" and the other under "companyId", so a count
        // of 2 shows that both columns are read.
        QCOMPARE(users.size(), 2);
        for (const DataSender::UserMap &user : users)
            QVERIFY(!user.contains(u"password"_s));
        // Without a company the accounts of the whole sheet come back. Other tests and runs add to
        // them, so only a lower bound can be checked.
        const QList<DataSender::UserMap> everyone
            = readValue(m_sender->fetchCompanyUsers(QString()));
        QVERIFY(everyone.size() >= 2);
        QVERIFY(std::none_of(everyone.cbegin(), everyone.cend(),
                             [](const auto &user) { return user.contains(u"password"_s); }));

        const QStringList organisations = readValue(m_sender->fetchAllOrganizations());
        QVERIFY(organisations.contains(m_company));
        // Sorting a copy and removing doubles must change nothing, which proves both properties
        // without knowing what other runs have stored.
        QStringList sortedOnce = organisations;
        sortedOnce.sort();
        sortedOnce.removeDuplicates();
        QCOMPARE(organisations, sortedOnce);
    }

    // Roles change by phone, so only when every account of the phone is the organisation's.
    void rolesChangeOnlyInTheOwnOrganisation()
    {
        const QString driver = phone(u"31"_s);
        const QString shared = phone(u"32"_s);
        QCOMPARE(add(m_company, driver, u"driver"_s), AccountChange::changed);
        // Role names are put in lower case and joined in the order given, and the group loses its
        // outer blanks. The former role "driver" is replaced, not added to.
        QCOMPARE(QCoro::waitFor(m_sender->updateUserRoles(m_company, u" group-a "_s, driver,
                                                          {u"Planner"_s, u"mechanic"_s})),
                 AccountChange::changed);
        const QList<QJsonObject> changed = rawRowsWhere(u"users"_s, u"phone"_s, driver);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0].value(u"role"_s).toString(), u"planner,mechanic"_s);
        QCOMPARE(changed[0].value(u"linked_groups"_s).toString(), u"group-a"_s);

        // Two organisations now have an account with this phone. A change by phone would hit both
        // rows, so the update below must be given up.
        QCOMPARE(add(m_company, shared, u"driver"_s), AccountChange::changed);
        QCOMPARE(add(m_company + u"-other"_s, shared, u"driver"_s), AccountChange::changed);
        QCOMPARE(
            QCoro::waitFor(m_sender->updateUserRoles(m_company, {}, shared, {u"superadmin"_s})),
            AccountChange::failed);
        // An organisation without an account of this phone gets a different answer from the shared
        // case above: refused, not failed.
        QCOMPARE(QCoro::waitFor(m_sender->updateUserRoles(m_company + u"-none"_s, {}, driver,
                                                          {u"superadmin"_s})),
                 AccountChange::refused);
        // Both accounts of the shared phone are looked at, so a change that reached only one of
        // them would be noticed too.
        for (const QJsonObject &row : rawRowsWhere(u"users"_s, u"phone"_s, shared))
            QCOMPARE(row.value(u"role"_s).toString(), u"driver"_s);
        QCOMPARE(rawRowsWhere(u"users"_s, u"phone"_s, driver)[0].value(u"role"_s).toString(),
                 u"planner,mechanic"_s);
    }

    // A second save of a company's profile replaces the first in its one row, also while the
    // legal name and VAT id are still empty, and clears what the new profile leaves empty.
    void profileSavesKeepOneRowWithTheLatestValues()
    {
        // A suffix of its own keeps the rows of other tests out of the count of one below.
        const QString company = m_company + u"-profile"_s;
        const std::optional<CompanyProfile> none
            = readValue(m_sender->fetchCompanyProfile(company.toUpper()));
        // A company without a row still gets a profile: the default one, with the id in lower case
        // though it was asked for in capitals. An empty result would mean something else.
        QVERIFY(none);
        CompanyProfile defaults;
        defaults.companyId = company;
        QCOMPARE(*none, defaults);

        // Sets an address for the planner and switches off a report. The second profile leaves
        // both at their defaults, so comparing with it at the end shows whether old values were
        // cleared.
        CompanyProfile first;
        first.companyId = u" "_s + company.toUpper();
        first.plannerEmail = u"plan@acme.test"_s;
        first.reportTrip = false;
        QVERIFY(QCoro::waitFor(m_sender->saveCompanyProfile(first)));
        CompanyProfile second;
        second.companyId = company;
        second.address = u"Kade 1, Rotterdam"_s;
        second.ownerEmail = u"owner@acme.test"_s;
        second.preferredMessenger = u"telegram"_s;
        QVERIFY(QCoro::waitFor(m_sender->saveCompanyProfile(second)));

        // The first save used the id in capitals with a blank in front and the second the plain
        // one; both must end in the same row.
        QCOMPARE(rawRowsWhere(u"companies"_s, u"companyId"_s, company).size(), 1);
        const std::optional<CompanyProfile> read
            = readValue(m_sender->fetchCompanyProfile(company));
        QVERIFY(read);
        QCOMPARE(*read, second);
    }

    // A row written by another client (its company under the legacy key, a column of its own)
    // is the one updated; the column stays.
    void profileSaveUpdatesTheRowReadersTake()
    {
        const QString company = m_company + u"-legacy"_s;
        QVERIFY(rawAppend(*m_shared, u"companies"_s,
                          {{u"brenmoor"_s, company},
                           {u"legalName"_s, u"Acme Old BV"_s},
                           {u"plannerEmail"_s, u"old@acme.test"_s},
                           {u"note"_s, u"kept by the office"_s}}));
        // The planner's address is left empty here and so must disappear from the row, while the
        // note, which is no part of a profile, stays.
        CompanyProfile profile;
        profile.companyId = company;
        profile.legalName = u"Acme New BV"_s;
        QVERIFY(QCoro::waitFor(m_sender->saveCompanyProfile(profile)));

        // The row was appended with the legacy key alone and is looked up by "companyId" now. A
        // count of one shows that the save did not add a second row beside it.
        const QList<QJsonObject> rows = rawRowsWhere(u"companies"_s, u"companyId"_s, company);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(u"note"_s).toString(), u"kept by the office"_s);
        const std::optional<CompanyProfile> read
            = readValue(m_sender->fetchCompanyProfile(company));
        QVERIFY(read);
        QCOMPARE(*read, profile);
    }

    void vehiclesAreFoundByTheirNumbers()
    {
        const QString company = m_company + u"-fleet"_s;
        // Plate and number are trimmed and put in upper case but keep their dashes, and the phone
        // is reduced to digits: "+31 6 555" becomes 316555.
        const VehiclePair pair{.companyId = company,
                               .vehicleType = VehicleType::truck,
                               .plate = u" aa-1234-bb "_s,
                               .internal = u"t17"_s,
                               .updatedBy = u"+31 6 555"_s};
        QVERIFY(QCoro::waitFor(m_sender->saveVehiclePair(pair)));
        // Without plate and internal number there is nothing to find the vehicle by. The save is
        // refused, and the single row counted next shows that nothing was written.
        QVERIFY(!QCoro::waitFor(
            m_sender->saveVehiclePair({.companyId = company, .plate = u" "_s, .internal = {}})));
        const QList<QJsonObject> rows = rawRowsWhere(u"vehicles"_s, u"companyId"_s, company);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0],
                 QJsonObject({{u"companyId"_s, company},
                              {u"vehicleType"_s, u"truck"_s},
                              {u"plate"_s, u"AA-1234-BB"_s},
                              {u"internal"_s, u"T17"_s},
                              {u"updatedBy"_s, u"316555"_s},
                              {u"updatedAt"_s, u"2026-01-05T08:00:00.000000"_s}}));

        struct Lookup
        {
            QString company;
            QString number;
            VehicleType type;
            bool found;
        };
        // The second lookup uses the internal number, so either number finds the vehicle. The last
        // two change only the type and only the company, and each difference alone must be enough
        // to find nothing.
        const QList<Lookup> lookups{
            {company.toUpper(), u" aa-1234-bb"_s, VehicleType::truck, true},
            {company, u"T17 "_s, VehicleType::truck, true},
            // Numbers are compared as typed: without the dashes the plate is another text.
            {company, u"AA1234BB"_s, VehicleType::truck, false},
            {company, u"AA-1234-BB"_s, VehicleType::chassis, false},
            {m_company + u"-other"_s, u"AA-1234-BB"_s, VehicleType::truck, false},
        };
        for (const Lookup &lookup : lookups) {
            const std::optional<VehiclePair> found
                = readValue(m_sender->lookupVehicle(lookup.company, lookup.number, lookup.type));
            // The message names the number looked up, since a failing check in a loop would not
            // tell which entry it was.
            QVERIFY2(found.has_value() == lookup.found, qPrintable(lookup.number));
            if (found) {
                QCOMPARE(found->plate, u"AA-1234-BB"_s);
                QCOMPARE(found->internal, u"T17"_s);
            }
        }

        // The unit lookup searches every company and tells the last known one.
        const std::optional<VehicleUnit> unit
            = readValue(m_sender->lookupVehicleUnit(u"aa 1234 bb"_s, VehicleType::truck));
        // This lookup does find the plate without its dashes, written with blanks, where the one
        // above compares the text as it stands.
        QVERIFY(unit);
        QCOMPARE(unit->numbers, QStringList({u"AA-1234-BB"_s, u"T17"_s}));
        // Both sides are cleaned first, so the check does not depend on how the lookup spells the
        // organisation. Earlier runs stored the same plate, so the newest row has to win.
        QCOMPARE(InputNormalizer::cleanCompanyId(unit->lastKnownOrg),
                 InputNormalizer::cleanCompanyId(company));
        QVERIFY(!readValue(m_sender->lookupVehicleUnit(u"T17"_s, VehicleType::chassis)));
    }

    void cargoCardsAreIssuedFoundAndLinked()
    {
        const QString driver = phone(u"41"_s);
        const QString other = phone(u"42"_s);
        const std::optional<CargoCard> issued = QCoro::waitFor(
            m_sender->issueCargoCard(m_company.toUpper(), u" Olena Koval "_s, u"+"_s + driver));
        QVERIFY(issued);
        // The number is "CC" followed by the phone's digits, so it can be worked out without
        // asking the sheet. Company and name are stored tidied, and the time of issue is the
        // clock's.
        const CargoCard expected{.cardNumber = u"CC"_s + driver,
                                 .driverPhone = driver,
                                 .driverName = u"Olena Koval"_s,
                                 .companyId = m_company,
                                 .issuedAt = m_clock->now()};
        QCOMPARE(*issued, expected);
        const QList<QJsonObject> rows = rawRowsWhere(u"cargo_cards"_s, u"driverPhone"_s, driver);
        QCOMPARE(rows.size(), 1);
        // Only the column's presence is checked in the raw row; its value is compared through the
        // readers below.
        QVERIFY(rows[0].contains(u"issuedAt"_s));

        // The query holds a phone and a card number, and one of them is enough. Both are tidied
        // before comparing: the plus sign, the blank and the small letters must not matter.
        QCOMPARE(readValue(m_sender->fetchCargoCard({u"+"_s + driver, {}})), expected);
        QCOMPARE(readValue(m_sender->fetchCargoCard({{}, u" cc"_s + driver})), expected);
        // With neither phone nor number no card may come back, instead of whichever stands first
        // in the sheet.
        QVERIFY(!readValue(m_sender->fetchCargoCard({})));
        QCOMPARE(readValue(m_sender->fetchCargoCardByNumber(u"cc"_s + driver)), expected);

        // The holder links his own card under a new name.
        const std::optional<CargoCard> relinked = QCoro::waitFor(m_sender->linkCargoCard(
            u"cc"_s + driver, m_company + u"-partner"_s, u" Olena K. "_s, driver));
        // The phone decides: it is the holder's, so name and company may both change, even to
        // another company.
        QVERIFY(relinked);
        QCOMPARE(relinked->driverName, u"Olena K."_s);
        QCOMPARE(relinked->companyId, m_company + u"-partner"_s);
        // Read again from the sheet, because the card returned by the link does not prove that the
        // change was stored.
        const auto stored = readValue(m_sender->fetchCargoCardByNumber(u"CC"_s + driver));
        QVERIFY(stored);
        QCOMPARE(stored->driverName, u"Olena K."_s);

        // Another driver does not take it.
        LogCapture log;
        // Same card and a valid company, but the phone is not the holder's, so no card is
        // returned.
        QVERIFY(!QCoro::waitFor(
            m_sender->linkCargoCard(u"CC"_s + driver, m_company, u"Someone"_s, other)));
        QCOMPARE(
            log.linesStartingWith(u"[SheetDB] linkCargoCard: card already assigned to "_s + driver)
                .size(),
            1);
        // The refused attempt named another person and company; the card must still equal the copy
        // read before it.
        QCOMPARE(readValue(m_sender->fetchCargoCardByNumber(u"CC"_s + driver)), stored);

        // A number no card has yet becomes the driver's new card.
        const QString freshNumber = u"PX-"_s + other;
        // The number is typed in small letters with a blank in front and must be stored in
        // capitals. It does not follow the "CC" pattern, so linking accepts numbers that were not
        // derived from the phone.
        const std::optional<CargoCard> fresh = QCoro::waitFor(
            m_sender->linkCargoCard(u" "_s + freshNumber.toLower(), m_company, u"Ivan"_s, other));
        QVERIFY(fresh);
        QCOMPARE(fresh->cardNumber, freshNumber);
        // Found by the driver's phone, which shows that the link stored a new row for a card that
        // had none.
        QCOMPARE(readValue(m_sender->fetchCargoCard({other, {}})), fresh);
    }
};

QTEST_GUILESS_MAIN(TestSheetDbSender)
#include "tst_sheet_db_sender.moc"
