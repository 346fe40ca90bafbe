/*
 * Chooses between the device's source and a replay by whether a track file is named.
 */
#include "position_source_factory.h"

#include "positioning_logging.h"
#include "qt_position_source.h"
#include "recorded_track.h"
#include "replay_position_source.h"

using namespace Qt::StringLiterals;

std::unique_ptr<PositionSource> PositionSourceFactory::create(Clock &clock,
                                                              const QString &replayFile)
{
    if (replayFile.isEmpty())
        return QtPositionSource::createDefault(clock);
    RecordedTrack track = RecordedTrack::read(replayFile);
    // An invalid track is logged and the replay source is still built from its fixes; there is no
    // fallback to the device.
    if (!track.isValid()) {
        qCWarning(lcPositioning).noquote()
            << u"[Position] cannot replay %1: %2"_s.arg(replayFile, track.error);
    }
    return std::make_unique<ReplayPositionSource>(clock, std::move(track.fixes));
}
