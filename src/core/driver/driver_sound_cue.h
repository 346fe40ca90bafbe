#pragma once

#include "driver_sound.h"

#include <QByteArray>
#include <QList>

// One tone of a cue.
struct SoundTone
{
    int frequencyHz = 0;
    int durationMs = 0;

    friend bool operator==(const SoundTone &, const SoundTone &) = default;
};

// What each event sounds like: a few short tones, told apart by their direction and count, so a
// driver hears what happened without looking. An arrival rises and a departure falls; a
// container three notes, a chassis two low ones; a new task and the role question repeat.
class DriverSoundCue
{
public:
    static constexpr int sampleRate = 22050;
    static constexpr int gapMs = 40; // between two tones

    // The tones of a kind; a variant sounds as its canonical kind.
    [[nodiscard]] static QList<SoundTone> tonesFor(DriverSound sound);
    // The tones as a WAV file: 16-bit mono PCM, each tone faded in and out so it does not click.
    [[nodiscard]] static QByteArray wav(const QList<SoundTone> &tones);
};
