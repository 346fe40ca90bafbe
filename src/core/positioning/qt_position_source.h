#pragma once

#include "position_source.h"

#include <QGeoPositionInfoSource>

#include <memory>

// The device's location service through Qt Positioning.
class QtPositionSource final : public PositionSource
{
    Q_OBJECT
public:
    // Takes over the Qt source; a null one stands for a machine without a location service.
    QtPositionSource(Clock &clock, std::unique_ptr<QGeoPositionInfoSource> source,
                     QObject *parent = nullptr);
    ~QtPositionSource() override;

    // Over the system's default Qt source, if this machine has one.
    [[nodiscard]] static std::unique_ptr<QtPositionSource> createDefault(Clock &clock);

    [[nodiscard]] bool isAvailable() const override { return m_available; }
    bool startUpdates() override;
    void stopUpdates() override;
    [[nodiscard]] bool isUpdating() const override { return m_updating; }
    [[nodiscard]] std::optional<PositionFix> lastKnownPosition() const override;

    // The fix a Qt position stands for: speed unknown (negative) and accuracy 0 when the
    // position carries none; nullopt for a position without a valid coordinate.
    [[nodiscard]] static std::optional<PositionFix> fixFrom(const QGeoPositionInfo &info);

protected:
    void requestCurrentPosition(std::chrono::milliseconds limit) override;

private:
    // Whether the Qt source can deliver anything: a source that supports no positioning
    // method (a system service that is missing or refuses) never will.
    [[nodiscard]] bool sourceCanDeliver() const;
    void handlePosition(const QGeoPositionInfo &info);
    void handleError(QGeoPositionInfoSource::Error qtError);

    std::unique_ptr<QGeoPositionInfoSource> m_source;
    bool m_available = false;
    bool m_updating = false;
};
