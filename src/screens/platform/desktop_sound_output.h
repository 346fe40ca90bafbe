#pragma once

#include "core/platform/sound_output.h"

// The desktop's sound: the system's own player on Windows, which plays a WAV file from memory
// without waiting; elsewhere, where the toolkit offers no player, the system's bell.
class DesktopSoundOutput final : public SoundOutput
{
public:
    ~DesktopSoundOutput() override;

    void play(const QByteArray &wav) override;

private:
    // The sound being played: the system reads it while it plays.
    QByteArray m_playing;
};
