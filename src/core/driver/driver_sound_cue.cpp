/*
 * Turns a kind of event into a short list of tones, and a list of tones into a complete WAV file
 * in memory. The samples are computed first, because the header in front of them states their
 * size. Both functions are static and keep nothing between calls.
 */
#include "driver_sound_cue.h"

#include <QDataStream>
#include <QIODevice>
#include <QtMath>

#include <cmath>

namespace {

constexpr int cueShort = 110;
constexpr int cueLong = 220;
// 35% of the 16-bit maximum, a peak of about 11468, so a rounded sample always fits a qint16.
constexpr double cueAmplitude = 0.35 * 32767;
// Integer division: 22050 / 200 gives 110 samples.
constexpr int cueFadeSamples = DriverSoundCue::sampleRate / 200; // 5 ms

// Notes of the cues.
constexpr int noteA4 = 440;
constexpr int noteC5 = 523;
constexpr int noteD5 = 587;
constexpr int noteE5 = 659;
constexpr int noteG5 = 784;
constexpr int noteA5 = 880;
constexpr int noteB5 = 988;
constexpr int noteC6 = 1047;
constexpr int noteE6 = 1319;

qint64 cueSampleCount(int durationMs)
{
    // Widened to 64 bits before the multiplication; the division drops the fraction, so 110 ms
    // gives 2425 samples and 220 ms gives 4851.
    return qint64(durationMs) * DriverSoundCue::sampleRate / 1000;
}

} // namespace

QList<SoundTone> DriverSoundCue::tonesFor(DriverSound sound)
{
    switch (canonicalSound(sound)) {
    case DriverSound::gateIn:
        return {{noteE5, cueShort}, {noteA5, cueLong}};
    case DriverSound::gateOut:
        return {{noteA5, cueShort}, {noteE5, cueLong}};
    case DriverSound::containerTook:
        return {{noteC5, cueShort}, {noteE5, cueShort}, {noteG5, cueLong}};
    case DriverSound::containerDropped:
        return {{noteG5, cueShort}, {noteE5, cueShort}, {noteC5, cueLong}};
    case DriverSound::routeChanged:
        return {{noteG5, cueShort}, {noteG5, cueShort}};
    case DriverSound::taskArrived:
        return {{noteB5, cueShort}, {noteE6, cueShort}, {noteB5, cueShort}, {noteE6, cueLong}};
    case DriverSound::coupleChassis:
        return {{noteA4, cueShort}, {noteD5, cueLong}};
    case DriverSound::uncoupleChassis:
        return {{noteD5, cueShort}, {noteA4, cueLong}};
    case DriverSound::shiftStart:
        return {{noteC5, cueShort}, {noteE5, cueShort}, {noteG5, cueShort}, {noteC6, cueLong}};
    case DriverSound::shiftEnd:
        return {{noteC6, cueShort}, {noteG5, cueShort}, {noteE5, cueShort}, {noteC5, cueLong}};
    case DriverSound::roleAsk:
        return {{noteA5, cueShort}, {noteA5, cueShort}, {noteC6, cueLong}};
    // No canonical kind lacks a case above; an empty list would make a WAV with a header and no
    // samples.
    default:
        return {};
    }
}

QByteArray DriverSoundCue::wav(const QList<SoundTone> &tones)
{
    QList<qint16> samples;
    for (qsizetype t = 0; t < tones.size(); ++t) {
        const SoundTone &tone = tones.at(t);
        const qint64 count = cueSampleCount(tone.durationMs);
        for (qint64 i = 0; i < count; ++i) {
            // The smallest of full volume, the rise from the start and the fall to the end: sample
            // 55 plays at half volume, the first and the last at zero.
            const double fade = std::min(
                {1.0, double(i) / cueFadeSamples, double(count - 1 - i) / cueFadeSamples});
            const double phase = 2 * M_PI * tone.frequencyHz * double(i) / sampleRate;
            samples.append(qint16(std::lround(cueAmplitude * fade * std::sin(phase))));
        }
        // Silence goes only between tones. The gateIn cue is 2425 + 882 + 4851 = 8158 samples, or
        // 16316 data bytes.
        if (t + 1 < tones.size())
            samples.append(QList<qint16>(cueSampleCount(gapMs), 0));
    }

    const quint32 dataBytes = quint32(samples.size() * 2);
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // The format chunk: its length 16, PCM, one channel, samples per second, bytes per second,
    // bytes per sample frame, bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(sampleRate) << quint32(sampleRate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (const qint16 sample : std::as_const(samples))
        out << sample;
    return file;
}
