/*
 * Turns a case folder into typed values, plays its drive through a geofence engine and words the
 * mismatches. load stops at the first file it can't read and otherwise yields a Case. run wires a
 * test bed, a replay source and an engine around that Case and moves the bed's virtual clock over
 * the drive. differences then holds the confirmed crossings against the expected ones. Each run
 * builds its own bed and engine.
 */
#include "track_replay.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/json_fields.h"
#include "core/positioning/recorded_track.h"
#include "core/positioning/replay_position_source.h"
#include "geofence_test_bed.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// How long the engine runs on after the last fix of the drive: its tick keeps asking.
constexpr auto afterTheDrive = 10s;

std::optional<QJsonObject> readObject(const QString &path, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = path + u": "_s + file.errorString();
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Catches both text that doesn't parse, which gives a null document, and valid JSON with an
    // array at the top; for the array, the parser's message reports no error.
    if (!document.isObject()) {
        *why = path + u": not a JSON object ("_s + error.errorString() + u')';
        return std::nullopt;
    }
    return document.object();
}

GateDefinition pinFrom(const QJsonObject &json)
{
    GateDefinition gate;
    gate.gateId = JsonFields::text(json, u"gateId");
    gate.name = JsonFields::text(json, u"name");
    gate.lat = JsonFields::number(json, u"lat");
    gate.lng = JsonFields::number(json, u"lng");
    gate.locationId = JsonFields::text(json, u"locationId");
    gate.role = enumFromName(JsonFields::text(json, u"role"), GateRole::entry);
    gate.popularity = int(JsonFields::integer(json, u"popularity", 1));
    gate.confirmCount = int(JsonFields::integer(json, u"confirmCount"));
    gate.rejectCount = int(JsonFields::integer(json, u"rejectCount"));
    gate.uniqueDrivers = int(JsonFields::integer(json, u"uniqueDrivers"));
    return gate;
}

// The braces fill ExpectedCrossing by position, so the order here must follow its declaration:
// swapping two of the text fields would still compile and compare the wrong values. startFrom
// depends on the order of Start in the same way.
TrackReplay::ExpectedCrossing expectedFrom(const QJsonObject &json)
{
    return {JsonFields::optionalText(json, u"direction"),
            JsonFields::optionalText(json, u"gateId"),
            JsonFields::optionalText(json, u"locationId"),
            JsonFields::optionalText(json, u"gateRole"),
            JsonFields::optionalText(json, u"label"),
            JsonFields::optionalBoolean(json, u"askRole")};
}

TrackReplay::Start startFrom(const QJsonObject &json)
{
    return {JsonFields::optionalText(json, u"insideKey"),
            JsonFields::optionalText(json, u"insideName"),
            JsonFields::optionalNumber(json, u"insideLat"),
            JsonFields::optionalNumber(json, u"insideLng"),
            JsonFields::boolean(json, u"fromManualTap")};
}

// Adds a line only when the case names the field and the value differs, so an empty optional
// matches anything. Value is deduced from both arguments, which must therefore have exactly the
// same type.
template<typename Value>
void compareField(QStringList &differences, int index, QStringView field,
                  const std::optional<Value> &expected, const Value &actual)
{
    if (expected && *expected != actual) {
        // The last two values go in with one arg call, so a label that itself contains %4 is not
        // taken for a placeholder.
        differences.append(
            u"crossing %1: %2 is \"%3\", expected \"%4\""_s.arg(index).arg(field).arg(
                QVariant::fromValue(actual).toString(), QVariant::fromValue(*expected).toString()));
    }
}

QString describe(const GateCrossingUiEvent &crossing)
{
    return u"%1 %2 (%3, %4)%5"_s.arg(GateDirections::toWire(crossing.direction), crossing.gateId,
                                     crossing.locationId, crossing.label,
                                     crossing.askRole ? u" asking"_s : QString());
}

} // namespace

std::optional<TrackReplay::Case> TrackReplay::load(const QString &folder, const QString &trackFile,
                                                   QString *why)
{
    QString problem;
    QString &reason = why ? *why : problem;
    const QDir dir(folder);
    const std::optional<QJsonObject> pins = readObject(dir.filePath(u"pins.json"_s), &reason);
    // Read only once pins.json has loaded, so the reason names the first file that failed and one
    // check covers both.
    const std::optional<QJsonObject> expected
        = pins ? readObject(dir.filePath(u"expected.json"_s), &reason) : std::nullopt;
    if (!expected)
        return std::nullopt;
    const QString trackPath = trackFile.isEmpty() ? dir.filePath(u"track.csv"_s) : trackFile;
    const RecordedTrack track = RecordedTrack::read(trackPath);
    if (!track.isValid()) {
        reason = trackPath + u": "_s + track.error;
        return std::nullopt;
    }

    Case replayCase;
    replayCase.track = track.fixes;
    for (const QJsonValue pin : JsonFields::array(*pins, u"pins"))
        replayCase.pins.append(pinFrom(pin.toObject()));
    replayCase.yards = LocationBoundary::fromRows(JsonFields::array(*pins, u"yards"));
    for (const QJsonValue crossing : JsonFields::array(*expected, u"crossings"))
        replayCase.expected.append(expectedFrom(crossing.toObject()));
    replayCase.start = startFrom(JsonFields::object(*expected, u"start"));
    const QJsonObject route = JsonFields::object(*expected, u"route");
    // Route is filled by position too, with headKeys before keys; all four are string lists, so a
    // mix-up would compile.
    replayCase.route
        = {JsonFields::stringList(route, u"names"), JsonFields::stringList(route, u"headNames"),
           JsonFields::stringList(route, u"headKeys"), JsonFields::stringList(route, u"keys")};
    replayCase.answers = JsonFields::stringList(*expected, u"answers");
    return replayCase;
}

TrackReplay::Outcome TrackReplay::run(const Case &replayCase)
{
    GeofenceTestBed bed;
    bed.backend.setGates(replayCase.pins);
    bed.backend.setBoundaries(replayCase.yards);
    ReplayPositionSource drive(bed.clock, replayCase.track);
    const std::unique_ptr<CorvaneGeofenceService> engine = bed.engine(drive);
    // The driver answers once the engine is done with the fix that asked.
    QStringList answers = replayCase.answers;
    CorvaneGeofenceService *const answering = engine.get();
    // Records each crossing, then answers it if it asks and an answer is left. With "IN" as the
    // only answer and two asking crossings, the first takes it and the second is recorded but left
    // unanswered.
    engine->setOnGateCrossing([&bed, &answers, answering](const GateCrossingUiEvent &crossing) {
        bed.crossings.append(crossing);
        if (!crossing.askRole || answers.isEmpty())
            return;
        // Copies what the answer needs, since crossing is only a reference and the call below runs
        // after this handler has returned.
        const CorvaneGeofenceService::RoleAnswer answer{
            .direction = GateDirections::fromWire(answers.takeFirst()),
            .locationName = crossing.label,
            .lat = crossing.lat,
            .lng = crossing.lng,
            .gateId = crossing.gateId,
            .gateRole = {},
            .locationId = crossing.locationId,
            .speedMps = crossing.speedMps};
        // Queued so that the engine isn't re-entered from its own callback. During the drive the
        // call runs when the virtual clock processes events after a timer, at the same virtual
        // time. With the engine as context, the call is dropped if the engine goes first.
        QMetaObject::invokeMethod(
            answering, [answering, answer] { answering->commitAskedGateRole(answer); },
            Qt::QueuedConnection);
    });
    const Route &route = replayCase.route;
    // Head names or head keys alone don't set an allowlist.
    if (!route.names.isEmpty() || !route.keys.isEmpty())
        engine->setRouteAllowlist(route.names, route.headNames, route.headKeys, route.keys);

    CorvaneGeofenceService::TrackingStart start = bed.trackingStart();
    start.insideKey = replayCase.start.insideKey;
    start.insideName = replayCase.start.insideName;
    start.insideLat = replayCase.start.insideLat;
    start.insideLng = replayCase.start.insideLng;
    start.fromManualTap = replayCase.start.fromManualTap;
    // Runs an event loop until the start has finished. Virtual time stands still meanwhile; the
    // drive is played by the advance below.
    QCoro::waitFor(engine->startTracking(start));

    bed.clock.advance(ReplayPositionSource::playingTime(replayCase.track) + afterTheDrive);
    return {bed.crossings, bed.statuses, bed.savedBuffer(), bed.backend.loggedEvents(),
            engine->insideDisplayName()};
}

// Pairs the lists by position without looking for a better match, so one crossing missing early on
// can also show up as mismatches in those after it.
QStringList TrackReplay::differences(const QList<GateCrossingUiEvent> &crossings,
                                     const QList<ExpectedCrossing> &expected)
{
    QStringList differences;
    // With three crossings and two expected, this loop compares pairs 1 and 2 and the next one
    // reports crossing 3. With two crossings and three expected, the shortfall shows only as the
    // two counts.
    for (qsizetype i = 0; i < std::min(crossings.size(), expected.size()); ++i) {
        const GateCrossingUiEvent &actual = crossings[i];
        const ExpectedCrossing &wanted = expected[i];
        const int index = int(i + 1);
        compareField(differences, index, u"direction", wanted.direction,
                     GateDirections::toWire(actual.direction));
        compareField(differences, index, u"gateId", wanted.gateId, actual.gateId);
        compareField(differences, index, u"locationId", wanted.locationId, actual.locationId);
        compareField(differences, index, u"gateRole", wanted.gateRole, actual.gateRole);
        compareField(differences, index, u"label", wanted.label, actual.label);
        compareField(differences, index, u"askRole", wanted.askRole, actual.askRole);
    }
    for (qsizetype i = expected.size(); i < crossings.size(); ++i)
        differences.append(u"unexpected crossing %1: "_s.arg(i + 1) + describe(crossings[i]));
    if (crossings.size() < expected.size()) {
        differences.append(
            u"%1 crossing(s) expected, %2 confirmed"_s.arg(expected.size()).arg(crossings.size()));
    }
    return differences;
}
