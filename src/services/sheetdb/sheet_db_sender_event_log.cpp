// The event log ("logs" sheet) and the drivers' live statuses ("live_status" sheet).
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "core/models/trips/day_event_text.h"
#include "core/places/scored_names.h"
#include "sheet_db_logging.h"
#include "sheet_db_sender.h"

#include <QJsonDocument>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Four operations below append to this sheet, and two read it back.
const QString logsSheet = u"logs"_s;
const QString liveStatusSheet = u"live_status"_s;

// The column headers of the event log, as the office's sheet names them.
namespace LogColumn {
// These texts are the JSON keys of a row. The company and location columns are also read back
// below, so a changed text would no longer find the cells of rows already stored.
const QString timeLabel = u"ID_Часу (Комп'ютер)"_s;
const QString logistTime = u"Час для Логіста"_s;
const QString driver = u"Водій"_s;
const QString truck = u"Номер Трака"_s;
const QString chassis = u"Номер Шасі"_s;
const QString company = u"Замовник (Логіст)"_s;
const QString event = u"Подія (Статус)"_s;
const QString location = u"Локація (Термінал)"_s;
const QString container = u"Номер Контейнера / Реліз"_s;
const QString coordinates = u"Координати GPS"_s;
const QString address = u"Адреса GPS"_s;
} // namespace LogColumn

// "07.03.2025 06:05": the local time as the event log's first column shows it.
QString timeLabel(const QDateTime &moment)
{
    // 04:05 UTC on a machine two hours ahead gives 06:05. Seconds are dropped, so events within
    // one minute share a label.
    return moment.toLocalTime().toString(u"dd.MM.yyyy HH:mm"_s);
}

QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// One row of the event log. The rig and container columns are left out of a row whose writer
// has none (a shift report).
struct LogRow
{
    // The two times differ for trip reports and CMR notes: the label takes the moment of writing,
    // the other the trip's end or the capture. A crossing and a shift report use one moment for
    // both.
    QDateTime labelTime;
    QDateTime logistTime;
    QString driverId;
    QString companyId;
    QString event;
    QString location;
    QString coordinates;
    QString address;
    // No value leaves the column out of the row; an empty string still writes an empty cell.
    std::optional<QString> truck{};
    std::optional<QString> chassis{};
    std::optional<QString> container{};

    // Writers hand over raw ids and the cleaning happens here, so every log row holds its company
    // in the form fetchTerminalEvents compares with.
    [[nodiscard]] QJsonObject toJson() const
    {
        QJsonObject row{
            {LogColumn::timeLabel, timeLabel(labelTime)},
            {LogColumn::logistTime, JsonFields::localIsoMicrosText(logistTime)},
            {LogColumn::driver, InputNormalizer::cleanPhone(driverId)},
            {LogColumn::company, InputNormalizer::cleanCompanyId(companyId)},
            {LogColumn::event, event},
            {LogColumn::location, location},
            {LogColumn::coordinates, coordinates},
            {LogColumn::address, address},
        };
        const auto insertWritten
            = [&row](const QString &column, const std::optional<QString> &value) {
                  if (value)
                      row.insert(column, *value);
              };
        insertWritten(LogColumn::truck, truck);
        insertWritten(LogColumn::chassis, chassis);
        insertWritten(LogColumn::container, container);
        return row;
    }
};

// The address column of a crossing: the address, or with a card number a JSON object that
// names the address as its source.
QString eventAddress(const TerminalEvent &event)
{
    // Readers of this column meet two forms: plain address text, or a JSON object. A crossing with
    // a card and a gate but no location gives an object with source, cardNumber, companyId and
    // gateId.
    if (event.cardNumber.isEmpty())
        return event.addressGps;
    QJsonObject address{{u"source"_s, event.addressGps},
                        {u"cardNumber"_s, event.cardNumber},
                        {u"companyId"_s, InputNormalizer::cleanCompanyId(event.companyId)}};
    if (!event.gateId.isEmpty())
        address.insert(u"gateId"_s, event.gateId);
    if (!event.locationId.isEmpty())
        address.insert(u"locationId"_s, event.locationId);
    return jsonText(address);
}

QString plateAndInternal(const RigUnit &unit)
{
    // Plate "AA1" with internal "12" gives "AA1 / 12". The separator is written even when a part
    // is empty.
    return unit.plate + u" / "_s + unit.internal;
}

// A pin saved under a caption of the event log names no place either.
void addPlaceName(ScoredNames &names, const QString &name, qint64 points)
{
    if (!DayEventText::isPlacelessCaption(name))
        names.add(name.trimmed(), points);
}

// The rows of reports and CMR notes hold a caption where a place's name stands.
bool namesAPlace(const QJsonObject &row)
{
    // A recognised kind decides alone; the location text is looked at only for rows whose kind is
    // unknown.
    if (const std::optional<DayEventKind> kind = DayEvent::kindOf(row))
        return !DayEvent::ofKind(*kind).isDocumentRow();
    return !DayEventText::isPlacelessCaption(JsonFields::text(row, LogColumn::location));
}

// A pin's popularity as a whole number, 1 when it is none.
qint64 popularityOf(const QJsonObject &row)
{
    const QString text = JsonFields::text(row, u"popularity").trimmed();
    bool ok = false;
    const qint64 popularity = text.toLongLong(&ok);
    // "12" gives 12, while an empty cell or "3.5" does not parse and gives 1, the same weight as
    // one log row. "0" parses and stays 0.
    return ok ? popularity : 1;
}

} // namespace

QCoro::Task<WriteResult> SheetDbSender::logTerminalEvent(TerminalEvent event)
{
    // The clock is read once, so both time columns of the row show the same moment.
    const QDateTime moment = now();
    const QJsonObject row = LogRow{
        .labelTime = moment,
        .logistTime = moment,
        .driverId = event.driverId,
        .companyId = event.companyId,
        .event = event.eventType,
        .location = event.terminalName,
        .coordinates = event.coordinates,
        .address = eventAddress(event),
        .truck = event.truckNo,
        .chassis = event.chassisNo,
        .container = event.containerNo,
    }.toJson();
    const QString errorPrefix = u"[SheetDB] Помилка запису логу: "_s;
    const WriteResult result = co_await appendRow(logsSheet, row, errorPrefix);
    co_return result;
}

// The second argument, the client's event id, is not used, so sending the same report again adds
// another row.
QCoro::Task<WriteResult> SheetDbSender::submitTripReport(TripReport report, QString)
{
    // A trip "T7" of 95 minutes gives the location "Рейс T7 (95 хв)" and the coordinates
    // "trip_duration_min=95". The coordinates column therefore holds no position in such a row,
    // and the address column holds the whole report as JSON.
    const QString minutes = QString::number(report.durationMinutes());
    const QJsonObject row = LogRow{
        .labelTime = now(),
        .logistTime = report.endedAt,
        .driverId = report.driverId,
        .companyId = report.companyId,
        .event = u"TRIP_REPORT"_s,
        .location = u"Рейс "_s + report.tripId + u" ("_s + minutes + u" хв)"_s,
        .coordinates = u"trip_duration_min="_s + minutes,
        .address = jsonText(report.toJson()),
        .truck = plateAndInternal(report.rig.truck),
        .chassis = plateAndInternal(report.rig.chassis),
        .container = report.rig.container.number,
    }.toJson();
    const QString errorPrefix = u"[SheetDB] submitTripReport error: "_s;
    const WriteResult result = co_await appendRow(logsSheet, row, errorPrefix);
    co_return result;
}

QCoro::Task<WriteResult> SheetDbSender::submitShiftReport(ShiftReport report, QString)
{
    // Both times come from the report and not from the clock, so a report sent late still shows
    // when the shift ended. Five events give the location "Звіт зміни (5 перетинів)"; truck,
    // chassis and container stay unset and their columns are left out.
    const QJsonObject row = LogRow{
        .labelTime = report.shiftEndedAt,
        .logistTime = report.shiftEndedAt,
        .driverId = report.driverId,
        .companyId = report.companyId,
        .event = u"SHIFT_REPORT"_s,
        .location = u"Звіт зміни (%1 перетинів)"_s.arg(report.events.size()),
        .coordinates = u"shift_duration_min="_s + QString::number(report.durationMinutes()),
        .address = jsonText(report.toJson()),
    }.toJson();
    const QString errorPrefix = u"[SheetDB] Помилка відправки звіту зміни: "_s;
    const WriteResult result = co_await appendRow(logsSheet, row, errorPrefix);
    co_return result;
}

QCoro::Task<bool> SheetDbSender::submitCmrDocument(CmrDocument document)
{
    // Unlike the two reports, a CMR row keeps real coordinates in their column; the document
    // itself goes into the address column as JSON.
    const QJsonObject row = LogRow{
        .labelTime = now(),
        .logistTime = document.capturedAt,
        .driverId = document.driverId,
        .companyId = document.companyId,
        .event = u"CMR_REPORT"_s,
        .location = u"CMR "_s + document.cmrId,
        .coordinates = document.coordinates,
        .address = jsonText(document.toJson()),
        .truck = plateAndInternal(document.rig.truck),
        .chassis = plateAndInternal(document.rig.chassis),
        .container = document.rig.container.number,
    }.toJson();
    const QString errorPrefix = u"[SheetDB] submitCmrDocument error: "_s;
    const WriteResult result = co_await appendRow(logsSheet, row, errorPrefix);
    // The caller gets only whether the row was stored; the status is dropped here.
    co_return result.stored;
}

QCoro::Task<ReadResult<QList<QJsonObject>>> SheetDbSender::fetchTerminalEvents(QString companyId)
{
    const QString errorPrefix = u"[SheetDB] Помилка завантаження логів терміналів: "_s;
    const ReadResult<QList<QJsonObject>> rows = co_await readSheet(logsSheet, errorPrefix);
    // Both sides of the comparison are cleaned, so differences that cleaning removes do not hide a
    // row. An id that cleans to empty text matches only rows whose company does too, not the whole
    // log.
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    const auto companyEvents = [&company](const QList<QJsonObject> &found) {
        QList<QJsonObject> events;
        for (const QJsonObject &row : found) {
            // The column every writer of the log fills.
            if (InputNormalizer::cleanCompanyId(JsonFields::text(row, LogColumn::company))
                == company)
                events.append(row);
        }
        return events;
    };
    co_return rows.map(companyEvents);
}

QCoro::Task<ReadResult<QStringList>> SheetDbSender::fetchSavedTerminalNames()
{
    // Names from both sheets gather in one scorer. A pin with popularity 5 whose name also stands
    // in three crossings is added once with 5 points and three times with 1.
    ScoredNames names;
    const QString terminalsError = u"[SheetDB] fetchSavedTerminalNames terminals: "_s;
    const ReadResult<QList<QJsonObject>> pins = co_await readSheet(terminalsSheet, terminalsError);
    // A failed read counts as no rows here, so the log can still supply names.
    for (const QJsonObject &row : pins.valueOr({})) {
        // terminalName is the fallback for pins that give no locationName.
        const QString name = JsonFields::optionalText(row, u"locationName")
                                 .value_or(JsonFields::text(row, u"terminalName"));
        addPlaceName(names, name, popularityOf(row));
    }
    const QString logsError = u"[SheetDB] fetchSavedTerminalNames logs: "_s;
    const ReadResult<QList<QJsonObject>> events = co_await readSheet(logsSheet, logsError);
    for (const QJsonObject &row : events.valueOr({})) {
        if (namesAPlace(row))
            names.add(JsonFields::text(row, LogColumn::location).trimmed(), 1);
    }
    // Each sheet adds its names by itself: the outcome fails only when neither could be read.
    if (!pins.ok() && !events.ok())
        co_return pins.error();
    // One readable sheet is enough for success; that the other failed shows only in the log line
    // readSheet wrote.
    co_return names.byScore();
}

QCoro::Task<WriteResult> SheetDbSender::pushLiveStatus(LiveDriverStatus status)
{
    const QJsonObject row = status.toSheetRow();
    const QString errorPrefix = u"[SheetDB] pushLiveStatus error: "_s;
    const WriteResult result = co_await appendRow(liveStatusSheet, row, errorPrefix);
    co_return result;
}

QCoro::Task<ReadResult<QList<LiveDriverStatus>>>
SheetDbSender::fetchLiveStatuses(LiveStatusQuery query)
{
    const QString errorPrefix = u"[SheetDB] fetchLiveStatuses error: "_s;
    const ReadResult<QList<QJsonObject>> rows = co_await readSheet(liveStatusSheet, errorPrefix);
    if (!rows.ok())
        co_return rows.error();
    // Ids are cleaned before they go in, because the rows' companies are cleaned before the
    // lookup. The set has no effect when the query includes all companies.
    QSet<QString> wanted{InputNormalizer::cleanCompanyId(query.companyId)};
    for (const QString &additional : std::as_const(query.additionalCompanyIds))
        wanted.insert(InputNormalizer::cleanCompanyId(additional));

    // Pushes pile up as rows: of each driver of a company the latest counts, and of two rows
    // of the same time the later one in the sheet.
    QList<LiveDriverStatus> latest;
    // Maps company and driver to a position in latest. Entries are only appended or replaced in
    // place during the loop, so the positions hold until the sort below, after which they must not
    // be used.
    QHash<std::pair<QString, QString>, qsizetype> indexOfDriver;
    // One reading of the clock serves every row, so rows parsed later in the loop do not get a
    // later time.
    const QDateTime readAt = now();
    for (const QJsonObject &row : *rows) {
        // The row is parsed before the filter, since the company it is filtered by comes out of
        // the parsed status.
        LiveDriverStatus status = LiveDriverStatus::fromSheetRow(row, readAt);
        const QString company = InputNormalizer::cleanCompanyId(status.companyId);
        if (!query.includeAllCompanies && !wanted.contains(company))
            continue;
        // The company is part of the key, so one driver id in two companies gives two entries. The
        // pair holds its own copies, which lets status be moved away below.
        const std::pair key{company, status.driverId};
        const auto known = indexOfDriver.constFind(key);
        if (known == indexOfDriver.cend()) {
            // The size before the append is the position the new entry takes: with two entries
            // stored, the third gets index 2. Swapping these two lines would make each index one
            // too high.
            indexOfDriver.insert(key, latest.size());
            latest.append(std::move(status));
        } else if (status.updatedAt >= latest.at(*known).updatedAt) {
            // For one driver with rows at 10:00, 09:50 and 10:00, the first is stored, the second
            // skipped and the third replaces the first. The entry keeps its place in the list.
            latest[*known] = std::move(status);
        }
    }
    // Newest first. The sort is stable, so drivers with equal times stay in the order in which
    // they first appeared in the sheet.
    std::stable_sort(latest.begin(), latest.end(),
                     [](const auto &a, const auto &b) { return a.updatedAt > b.updatedAt; });
    co_return latest;
}
