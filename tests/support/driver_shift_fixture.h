/*
 * Runs the driver screen's controller in a test without real time, network, location or sound. The
 * test prepares stored state with the store helpers or queues a position, calls open() or
 * startAt(), moves the truck with stopAt(), and then looks at the returned notice, the logged
 * events or the stored state. Everything shares one virtual clock, which moves only when settle()
 * advances it. open() has to come before stopAt(), which listens to the screen.
 */
#pragma once

#include "claims_token.h"
#include "core/app/app_root.h"
#include "core/app/driver_controller_services.h"
#include "core/driver/driver_screen_controller.h"
#include "core/driver/driver_state_storage.h"
#include "recording_sound_output.h"
#include "scripted_data_sender.h"
#include "scripted_position_source.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <optional>

// The driver screen's controller over a scripted backend, location service and sound output, in
// virtual time.
struct DriverShiftFixture
{
    // The session and all stored state use this one key; state saved under another would not be
    // found by storedGate() or storedShift().
    static constexpr QStringView driverPhone = u"31611500001";
    // Where storeInside() puts the truck.
    static constexpr GeoPoint deltaGate{51.9575, 4.0302};

    // Declared first because members are initialised in order: the position source is built on
    // this clock, and the setup below takes the clock and all three scripted objects.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedDataSender> backend = std::make_shared<ScriptedDataSender>();
    std::shared_ptr<ScriptedPositionSource> positions
        = std::make_shared<ScriptedPositionSource>(*clock);
    std::shared_ptr<RecordingSoundOutput> sounds = std::make_shared<RecordingSoundOutput>();
    TestRoot setup{.clock = clock,
                   .positionSource = positions,
                   .sessionToken = tokenFor({QStringLiteral("acme"), QStringLiteral("beta")}),
                   .dataSender = backend,
                   .soundOutput = sounds};
    // Declared before the screen so that it is destroyed after it, since the screen is built on
    // services taken from the root.
    std::unique_ptr<AppRoot> root;
    std::unique_ptr<DriverScreenController> screen;

    DriverScreenController &open()
    {
        root = setup.build();
        // The company and the linked group are the two that the session token in the setup names;
        // change them together.
        const AuthSession session(driverPhone.toString(), QStringLiteral("acme"),
                                  QStringLiteral("Dan"), {QStringLiteral("driver")},
                                  {.linkedGroups = {QStringLiteral("beta")}});
        screen = std::make_unique<DriverScreenController>(session,
                                                          ControllerServices::driverScreen(*root));
        settle();
        return *screen;
    }

    // Lets virtual time run on, with the work it wakes.
    void settle(std::chrono::milliseconds span = std::chrono::seconds(1))
    {
        using namespace std::chrono_literals;
        // Steps of 100 ms with the event loop run after each, so work woken by one step is handled
        // before time moves on. A span is rounded up to whole steps: 250 ms advances the clock by
        // 300.
        for (auto passed = 0ms; passed < span; passed += 100ms) {
            clock->advance(100ms);
            QCoreApplication::processEvents();
        }
    }

    // The truck stops at the point, a fix a second, until the engine takes the crossing there
    // (for ten seconds at most); the crossing's notice on the screen.
    std::optional<CrossingNotice> stopAt(GeoPoint at)
    {
        // Filled by the connection below while settle() runs. If several notices come within one
        // fix, the last is kept; if none comes in ten fixes, the result is empty.
        std::optional<CrossingNotice> shown;
        const QMetaObject::Connection noticed
            = QObject::connect(screen.get(), &DriverScreenController::crossingNoticeShown,
                               [&shown](const CrossingNotice &notice) { shown = notice; });
        for (int fix = 0; fix < 10 && !shown; ++fix) {
            // Stamped with virtual time, and settle() then moves on one second, so successive
            // fixes are a second apart.
            positions->pushFix({at.lat, at.lng, 5, 0, clock->now()});
            settle();
        }
        // The lambda refers to a local variable, so the connection must not outlive this call.
        QObject::disconnect(noticed);
        return shown;
    }

    // Queues a reply for a position request, where stopAt() pushes fixes unasked. The fix carries
    // the time of queueing, not of the request.
    void answerPosition(GeoPoint at)
    {
        positions->enqueueAnswer({PositionFix{at.lat, at.lng, 5, 0, clock->now()}});
    }

    // Compares the whole type exactly and counts over everything the backend has logged so far,
    // not since the last call.
    [[nodiscard]] int eventsOf(const QString &type) const
    {
        return int(
            std::count_if(backend->loggedEvents().cbegin(), backend->loggedEvents().cend(),
                          [&type](const TerminalEvent &event) { return event.eventType == type; }));
    }

    // With nothing stored this returns a default state, so it can't show whether a state was ever
    // saved; storedShift() keeps that difference.
    [[nodiscard]] GatePersistedState storedGate() const
    {
        return DriverStateStorage::loadGateState(*setup.preferences, driverPhone.toString())
            .value_or(GatePersistedState{});
    }

    [[nodiscard]] std::optional<DriverLocalState> storedShift() const
    {
        return DriverStateStorage::load(*setup.preferences, driverPhone.toString());
    }

    // An entry half an hour before the current virtual time. The coordinates are those of
    // deltaGate whatever name is given as the place.
    void storeInside(const QString &place, bool fromManualTap = false)
    {
        DriverStateStorage::saveGateState(*setup.preferences, driverPhone.toString(),
                                          {.gateAction = GateDirection::in,
                                           .location = place,
                                           .clockStartedAt = clock->now().addSecs(-1800),
                                           .lat = deltaGate.lat,
                                           .lng = deltaGate.lng,
                                           .insideName = place,
                                           .fromManualTap = fromManualTap});
    }

    // The shift began an hour ago and the entry was half an hour ago, so the entry falls within
    // the shift. No terminal start is set in the shift's record here, unlike in storeOpenShift().
    void storeOpenShiftInside(const QString &place, bool fromManualTap = false)
    {
        storeInside(place, fromManualTap);
        DriverStateStorage::save(*setup.preferences, driverPhone.toString(),
                                 {.shiftActive = true,
                                  .lastGateAction = GateDirection::in,
                                  .lastGateLocation = place,
                                  .shiftStartedAt = clock->now().addSecs(-3600)});
    }

    // An open shift of an hour with the gate state given, as the screen stores both.
    void storeOpenShift(const GatePersistedState &gate)
    {
        // Both records are written from the same gate state, so their last action, place and
        // terminal start agree.
        DriverStateStorage::saveGateState(*setup.preferences, driverPhone.toString(), gate);
        DriverStateStorage::save(*setup.preferences, driverPhone.toString(),
                                 {.shiftActive = true,
                                  .lastGateAction = gate.gateAction,
                                  .lastGateLocation = gate.location,
                                  .terminalStartedAt = gate.clockStartedAt,
                                  .shiftStartedAt = clock->now().addSecs(-3600)});
    }

    // An open shift as stored after its last crossing: the entry into the place, or the exit
    // from it half an hour ago.
    void storeOpenShiftAfter(GateDirection last, const QString &place)
    {
        // Anything but an entry is stored as an exit: time on the road since half an hour ago and
        // no gate clock, which leaves the terminal start at its default too.
        if (last == GateDirection::in) {
            storeOpenShiftInside(place);
            return;
        }
        storeOpenShift({.gateAction = GateDirection::out,
                        .location = place,
                        .onRoadStartedAt = clock->now().addSecs(-1800),
                        .onRoadFromLocation = place});
    }

    // Opens the screen and a shift at the position.
    DriverScreenController &startAt(GeoPoint at)
    {
        // The order matters: the answer is queued after open() has let its second pass, so it
        // carries the current time, and before startShift(), so that it is waiting when the shift
        // starts.
        DriverScreenController &state = open();
        answerPosition(at);
        state.startShift();
        settle();
        return state;
    }
};
