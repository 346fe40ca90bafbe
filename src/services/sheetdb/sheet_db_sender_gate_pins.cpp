// Crowd-built gate pins: the "terminals" sheet, one appended row per pin.
#include "core/models/common/input_normalizer.h"
#include "core/places/gate_coordinate_averager.h"
#include "core/places/gate_loader.h"
#include "core/places/location_name_filter.h"
#include "sheet_db_logging.h"
#include "sheet_db_sender.h"

#include <QVariantMap>

#include <cmath>

using namespace Qt::StringLiterals;

// Shared by fetchGates and createNewTerminal, which differ in the log prefix for a failed read. A
// failure passes through unchanged, so it can't be taken for a sheet without gates.
QCoro::Task<ReadResult<QList<GateDefinition>>> SheetDbSender::readGates(QString errorPrefix)
{
    const ReadResult<QList<QJsonObject>> rows = co_await readSheet(terminalsSheet, errorPrefix);
    const auto gatesOf = [](const QList<QJsonObject> &found) {
        // The loader takes variant maps, so the JSON rows are converted first, in the same order.
        QList<QVariantMap> maps;
        maps.reserve(found.size());
        for (const QJsonObject &row : found)
            maps.append(row.toVariantMap());
        return GateLoader::fromTerminalRows(maps);
    };
    co_return rows.map(gatesOf);
}

QCoro::Task<ReadResult<QList<GateDefinition>>> SheetDbSender::fetchGates()
{
    const QString errorPrefix = u"[SheetDB] _fetchSheetRows(%1): "_s.arg(terminalsSheet);
    const ReadResult<QList<GateDefinition>> gates = co_await readGates(errorPrefix);
    co_return gates;
}

// Checks the name, settles the location id, checks that too, and only then reads the sheet and
// appends. A refused point therefore costs no request.
QCoro::Task<WriteResult> SheetDbSender::createNewTerminal(NewTerminalPoint point)
{
    const WriteResult refused = WriteResult::refusedInput();
    const QString name = LocationNameFilter::normalizeDisplay(point.terminalName.trimmed());
    // The filter sees the normalized name, which is the text the row will store.
    if (LocationNameFilter::shouldRejectTerminalCreate(name)) {
        qCInfo(lcSheetDb).noquote() << u"[SheetDB] reject junk/plate location name: "_s + name;
        co_return refused;
    }
    QString locationId = point.locationId.trimmed();
    // A missing id is derived from the name; the junk check below covers given and derived ids
    // alike.
    if (locationId.isEmpty())
        locationId = GateLoader::slug(name);
    if (LocationNameFilter::isJunkSeedLocationId(locationId)) {
        qCInfo(lcSheetDb).noquote() << u"[SheetDB] reject junk location_id: "_s + locationId;
        co_return refused;
    }
    const QString role = point.gateRole.trimmed().toLower();
    // For location "port" and role "exit" at 1700000000000 ms the id is "port_exit_1700000000000";
    // the time keeps apart pins of one place and role made at different milliseconds.
    const QString gateId
        = locationId + u'_' + role + u'_' + QString::number(now().toMSecsSinceEpoch());

    // A new point of a place's entry (or exit) moves to the mean of its pins of that role.
    QString coordinates = point.coordinates.trimmed();
    // Text that does not parse as a point skips the averaging and is stored as typed, only
    // trimmed.
    if (const std::optional<GeoPoint> at = GeoPoint::fromText(coordinates)) {
        const QString errorPrefix = u"[SheetDB] gate average skipped: "_s;
        const ReadResult<QList<GateDefinition>> gates = co_await readGates(errorPrefix);
        // A failed read does not stop the save: the pin keeps its own coordinates.
        if (gates.ok()) {
            // Any role other than "exit" is averaged with the entry pins, while the row still
            // stores the role text as given.
            const GateRole sameRole = role == u"exit"_s ? GateRole::exit : GateRole::entry;
            QList<GateDefinition> samePins;
            std::copy_if(gates->cbegin(), gates->cend(), std::back_inserter(samePins),
                         [&](const GateDefinition &gate) {
                             return gate.locationId == locationId && gate.role == sameRole;
                         });
            // Only the new row gets the mean; the pins already in the sheet are not changed.
            coordinates = GateCoordinateAverager::average(samePins, at->lat, at->lng).toText();
        }
    }

    const QJsonObject row{
        {u"terminalName"_s, name},
        {u"locationName"_s, name},
        {u"locationId"_s, locationId},
        {u"gateId"_s, gateId},
        {u"gateRole"_s, role},
        {u"coordinates"_s, coordinates},
        {u"creatorPhone"_s, InputNormalizer::cleanPhone(point.creatorPhone)},
        {u"companyId"_s, InputNormalizer::cleanCompanyId(point.companyId)},
        {u"popularity"_s, u"1"_s},
    };
    const QString appendError = u"[SheetDB] Помилка створення терміналу: "_s;
    const WriteResult result = co_await appendRow(terminalsSheet, row, appendError);
    co_return result;
}

// The argument is ignored and no request is made, so the answer is the same for every place.
QCoro::Task<ReadResult<QString>> SheetDbSender::fetchLocationTypeCode(QString)
{
    // The spreadsheet keeps no place profiles: every place is a terminal.
    co_return u"terminal"_s;
}
