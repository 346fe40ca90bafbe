/*
 * Adapts Qt's QGeoPositionInfoSource to the PositionSource interface. The constructor settles
 * whether the Qt source can deliver; from then on its positions pass through handlePosition() and
 * fixFrom() to deliverFix(), and its errors through handleError() to the pending requests and the
 * error signal. The wrapped source may be null, so the methods check m_available before they use
 * it, or m_updating, which startUpdates() sets only when m_available holds.
 */
#include "qt_position_source.h"

#include "positioning_logging.h"

#include <QGeoPositionInfo>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The attribute's value when the position carries a usable one (finite, not negative).
std::optional<double> attribute(const QGeoPositionInfo &info, QGeoPositionInfo::Attribute which)
{
    if (!info.hasAttribute(which))
        return std::nullopt;
    const double value = info.attribute(which);
    // NaN would pass the comparison with 0, hence the separate finite test. A speed of NaN or -3
    // gives nullopt, which fixFrom() turns into unknownSpeed; an accuracy like that becomes 0.
    if (!std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

QtPositionSource::QtPositionSource(Clock &clock, std::unique_ptr<QGeoPositionInfoSource> source,
                                   QObject *parent)
    : PositionSource(clock, parent)
    , m_source(std::move(source))
{
    // Asked before the error signal is connected: a source that cannot reach its system
    // service reports that as an error while it is asked.
    m_available = sourceCanDeliver();
    if (!m_available) {
        qCInfo(lcPositioning).noquote() << u"[Position] no location service on this machine"_s;
        return;
    }
    connect(m_source.get(), &QGeoPositionInfoSource::positionUpdated, this,
            &QtPositionSource::handlePosition);
    connect(m_source.get(), &QGeoPositionInfoSource::errorOccurred, this,
            &QtPositionSource::handleError);
}

QtPositionSource::~QtPositionSource() = default;

std::unique_ptr<QtPositionSource> QtPositionSource::createDefault(Clock &clock)
{
    // Created without a QObject parent, so the unique_ptr is the sole owner. Qt returns null when
    // it finds no usable positioning plugin.
    std::unique_ptr<QGeoPositionInfoSource> source(
        QGeoPositionInfoSource::createDefaultSource(nullptr));
    return std::make_unique<QtPositionSource>(clock, std::move(source));
}

bool QtPositionSource::startUpdates()
{
    if (!m_available) {
        reportError(Error::Unavailable);
        return false;
    }
    if (!m_updating) {
        // The flag goes up before the call, so that a ClosedError raised during it is not
        // overwritten.
        m_updating = true;
        m_source->startUpdates();
    }
    return true;
}

void QtPositionSource::stopUpdates()
{
    if (!m_updating)
        return;
    m_updating = false;
    m_source->stopUpdates();
}

std::optional<PositionFix> QtPositionSource::lastKnownPosition() const
{
    // A fix seen by this object wins over the one Qt remembers, which serves only until the first
    // arrives.
    if (const std::optional<PositionFix> seen = PositionSource::lastKnownPosition())
        return seen;
    return m_available ? fixFrom(m_source->lastKnownPosition()) : std::nullopt;
}

std::optional<PositionFix> QtPositionSource::fixFrom(const QGeoPositionInfo &info)
{
    if (!info.isValid() || !info.coordinate().isValid())
        return std::nullopt;
    PositionFix fix;
    fix.latitude = info.coordinate().latitude();
    fix.longitude = info.coordinate().longitude();
    fix.accuracyMeters = attribute(info, QGeoPositionInfo::HorizontalAccuracy).value_or(0);
    fix.speedMps
        = attribute(info, QGeoPositionInfo::GroundSpeed).value_or(PositionFix::unknownSpeed);
    fix.time = info.timestamp();
    return fix;
}

void QtPositionSource::requestCurrentPosition(std::chrono::milliseconds limit)
{
    if (!m_available) {
        failPendingRequests();
        return;
    }
    // requestUpdate() takes its milliseconds as an int. A limit of 30 days, 2592000000 ms, is
    // above the int maximum of 2147483647 and is capped there instead of turning negative in the
    // cast.
    const auto qtLimit
        = std::min<std::chrono::milliseconds::rep>(limit.count(), std::numeric_limits<int>::max());
    m_source->requestUpdate(int(qtLimit));
}

bool QtPositionSource::sourceCanDeliver() const
{
    return m_source
        && m_source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
}

void QtPositionSource::handlePosition(const QGeoPositionInfo &info)
{
    // A position that gives no fix is dropped, and the pending requests go on waiting.
    if (const std::optional<PositionFix> fix = fixFrom(info))
        deliverFix(*fix);
}

void QtPositionSource::handleError(QGeoPositionInfoSource::Error qtError)
{
    qCDebug(lcPositioning).noquote() << u"[Position] location service error:"_s << qtError;
    // Whatever went wrong, the pending requests get no fix from this attempt.
    failPendingRequests();
    switch (qtError) {
    case QGeoPositionInfoSource::AccessError:
        reportError(Error::AccessDenied);
        break;
    case QGeoPositionInfoSource::ClosedError:
        // Cleared before the error is reported, so that a slot calling startUpdates() reaches the
        // Qt source again instead of finding the stream marked as running.
        m_updating = false;
        reportError(Error::Closed);
        break;
    case QGeoPositionInfoSource::UnknownSourceError:
        reportError(Error::Unavailable);
        break;
    case QGeoPositionInfoSource::UpdateTimeoutError:
    case QGeoPositionInfoSource::NoError:
        // A request that found no fix in time is an answer to that request, not a fault of
        // the stream.
        break;
    }
}
