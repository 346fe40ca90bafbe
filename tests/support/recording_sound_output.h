#pragma once

#include "core/platform/sound_output.h"

#include <QByteArrayList>

// A sound output that records every sound it is asked to play.
class RecordingSoundOutput final : public SoundOutput
{
public:
    QByteArrayList played;

    void play(const QByteArray &wav) override { played.append(wav); }
};
