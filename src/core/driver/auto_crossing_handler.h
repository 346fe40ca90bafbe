#pragma once

#include "auto_crossing_prompts.h"
#include "core/models/gates/gate_crossing_ui_event.h"
#include "core/platform/launched_task.h"
#include "crossing_hosts.h"
#include "crossing_services.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class ClockTimer;

// What the driver work screen does with the crossings the geofence engine confirms: it is the
// engine's crossing callback for the screen's lifetime. A crossing changes the gate state and
// the place the truck is in at once, is saved, recorded on the trip and pushed to the live
// board, and shown in a notice from which the driver can undo it as a mistake; 45 s later the
// pin it went through is confirmed, if the state still agrees. At a place with one gate for both
// ways the engine asks first, and nothing is applied until the driver answers.
class AutoCrossingHandler : public QObject
{
    Q_OBJECT
public:
    // How long after a crossing its pin is confirmed.
    static constexpr std::chrono::milliseconds stickyConfirmDelay = std::chrono::seconds(45);

    // Installs itself as the engine's crossing callback; driverPhone signs the confirmations.
    AutoCrossingHandler(CrossingServices services, CrossingHosts hosts, QString driverPhone,
                        QObject *parent = nullptr);
    ~AutoCrossingHandler() override;

    void onGateCrossing(const GateCrossingUiEvent &event);
    // The driver's answer to the pending question; none cancels.
    void answerGateRole(std::optional<GateDirection> answer);
    // Undoes the crossing as a false trigger and lowers the trust of its pin (shift open only).
    void markFalseAutoTrigger(const GateCrossingUiEvent &event);
    // Whether a pin confirmation is waiting for its time.
    [[nodiscard]] bool stickyConfirmationPending() const;
    // Drops the pending pin confirmation: the crossing it confirms was undone.
    void cancelStickyConfirm();

Q_SIGNALS:
    // Replaces the notice of the crossing before.
    void crossingNoticeShown(const CrossingNotice &notice);
    void gateRoleAsked(const GateRoleQuestion &question);

private:
    struct StickyConfirmation
    {
        GateDirection direction = GateDirection::in;
        QString gateId;
        QString locationId;
        QString gateRole;
        QString label;
        double lat = 0;
        double lng = 0;
    };

    void applyCrossing(const GateCrossingUiEvent &event);
    void updatePlace(const GateCrossingUiEvent &event, const QString &name);
    void askGateRole(const GateCrossingUiEvent &event);
    void scheduleStickyConfirm(const GateCrossingUiEvent &event);
    LaunchedTask recordOnTrip(QString coordinates, GateDirection direction, QString name,
                              double lat, double lng);
    LaunchedTask confirmSticky(StickyConfirmation pending);
    LaunchedTask fadeAfterCancelledQuestion(GateCrossingUiEvent event);
    LaunchedTask undoFalseTrigger(GateCrossingUiEvent event);
    [[nodiscard]] QString displayName(const GateCrossingUiEvent &event) const;

    CrossingServices m_services;
    CrossingHosts m_hosts;
    QString m_driverPhone;
    std::optional<GateCrossingUiEvent> m_askedRole;
    std::optional<StickyConfirmation> m_sticky;
    std::unique_ptr<ClockTimer> m_stickyTimer;
};
