#pragma once

#include "position_fix.h"

#include "core/platform/guarded.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <optional>

class Clock;
class PendingPositionRequest;

// What the program asks of the device's location service: the permission to use it, a stream
// of fixes, the current position within a time limit and the last known position.
//
// The stream runs between startUpdates() and stopUpdates() and delivers every fix the device
// produces (high accuracy, no distance filter) through positionUpdated(). currentPosition() is
// answered by the next fix the device produces, whether or not the stream runs. Time limits are
// measured on the injected clock, so tests run them in virtual time.
class PositionSource : public QObject
{
    Q_OBJECT
public:
    enum class Permission {
        Denied,
        // Positions while the program is in the foreground.
        WhileInUse,
        // Positions also while it runs in the background.
        Always,
    };
    Q_ENUM(Permission)

    enum class Error {
        NoError,
        // This machine has no way to deliver positions.
        Unavailable,
        // The user or the system refused access to the location service.
        AccessDenied,
        // The location service stopped delivering (switched off, connection lost).
        Closed,
    };
    Q_ENUM(Error)

    explicit PositionSource(Clock &clock, QObject *parent = nullptr);
    ~PositionSource() override;

    // Whether this machine has a location service to deliver positions at all.
    [[nodiscard]] virtual bool isAvailable() const = 0;

    // On the desktop the program may always use the location service, so the permission is
    // always held and requests change nothing; phone implementations ask the platform.
    [[nodiscard]] virtual Permission permission() const;
    // Asks for the wanted permission (WhileInUse or Always); completes with the permission held
    // afterwards.
    virtual Guarded<Permission> requestPermission(Permission wanted);

    // Starts the stream of fixes; false, with error() set and errorOccurred() emitted, when it
    // cannot start. Starting a running stream changes nothing.
    virtual bool startUpdates() = 0;
    virtual void stopUpdates() = 0;
    [[nodiscard]] virtual bool isUpdating() const = 0;

    // How old a last fix may be to stand for where the device is now.
    static constexpr std::chrono::milliseconds recentFixAge = std::chrono::minutes(5);

    // The next fix of the device, or nullopt when it fails or none arrives within the limit. The
    // wait belongs to the request rather than to the source: a source that goes answers nullopt.
    Guarded<std::optional<PositionFix>> currentPosition(std::chrono::milliseconds limit);
    // The latest fix this source has seen, nullopt before the first.
    [[nodiscard]] virtual std::optional<PositionFix> lastKnownPosition() const;
    // The latest fix at once when it is at most maxAge old, else currentPosition(): for an
    // answer at the driver's tap, where the fix of a moment ago serves and a device gone quiet
    // must not hold the screen.
    Guarded<std::optional<PositionFix>> lastKnownOrCurrentPosition(std::chrono::milliseconds limit,
                                                                   std::chrono::milliseconds maxAge
                                                                   = recentFixAge);

    // The last error reported, NoError before any.
    [[nodiscard]] Error error() const { return m_error; }

Q_SIGNALS:
    void positionUpdated(const PositionFix &fix);
    void errorOccurred(PositionSource::Error error);

protected:
    [[nodiscard]] Clock &clock() const { return m_clock; }

    // Asks the device for one fix for the pending currentPosition() calls; the answer comes
    // through deliverFix(), answerPendingRequests() or failPendingRequests(), at once or later.
    virtual void requestCurrentPosition(std::chrono::milliseconds limit) = 0;

    // A fresh fix of the device: it becomes the last known position, answers the pending
    // requests and, while the stream runs, goes to positionUpdated().
    void deliverFix(const PositionFix &fix);
    // A fix that answers the pending requests and becomes the last known position, without
    // going to the stream.
    void answerPendingRequests(const PositionFix &fix);
    void failPendingRequests();
    void reportError(Error error);

private:
    void finishPendingRequests(const std::optional<PositionFix> &fix);

    Clock &m_clock;
    std::optional<PositionFix> m_lastFix;
    QList<PendingPositionRequest *> m_pending;
    Error m_error = Error::NoError;
};
