#pragma once

#include <QByteArray>

// Plays a short sound, a WAV file held in memory, without waiting for it to end. The desktop's
// lives with the widgets; tests record what would have sounded.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;

    virtual void play(const QByteArray &wav) = 0;
};
