/*
 * Exercises the sound switch and the cues against a preference store in memory and an output that
 * records what it is given. A request is reduced to its canonical kind, turned into tones, encoded
 * as WAV bytes and handed to the output, unless the switch is off. The switch starts from the
 * stored value, falls back to on, and from then on lives in the service, which writes changes back
 * and signals them. In each test the store and the output are declared before the service, so they
 * are destroyed after it.
 */
#include "core/driver/driver_sound.h"
#include "core/driver/driver_sound_cue.h"
#include "core/driver/driver_sound_service.h"
#include "memory_preference_store.h"
#include "recording_sound_output.h"
#include "refusing_preference_store.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Taken from the service, so the tests read and write the same key it uses.
const QString enabledKey = DriverSoundService::enabledKey.toString();

} // namespace

// The driver's event-sound switch as the device keeps it, and the kind each request sounds as.
class TestDriverSoundService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Several requests may share one kind: an automatic entry and a manual crossing both sound as
    // gateIn. A canonical kind must map to itself, which the last two rows check.
    void eachRequestSoundsAsItsCanonicalKind_data()
    {
        QTest::addColumn<DriverSound>("requested");
        QTest::addColumn<DriverSound>("canonical");
        QTest::newRow("automatic entry") << DriverSound::gateAutoIn << DriverSound::gateIn;
        QTest::newRow("automatic exit") << DriverSound::gateAutoOut << DriverSound::gateOut;
        QTest::newRow("manual crossing") << DriverSound::gateManual << DriverSound::gateIn;
        QTest::newRow("route stop added") << DriverSound::routeAdded << DriverSound::routeChanged;
        QTest::newRow("route stop removed")
            << DriverSound::routeRemoved << DriverSound::routeChanged;
        QTest::newRow("alert") << DriverSound::alert << DriverSound::taskArrived;
        QTest::newRow("a canonical kind") << DriverSound::gateOut << DriverSound::gateOut;
        QTest::newRow("the last canonical kind") << DriverSound::roleAsk << DriverSound::roleAsk;
    }
    void eachRequestSoundsAsItsCanonicalKind()
    {
        QFETCH(DriverSound, requested);
        QFETCH(DriverSound, canonical);
        MemoryPreferenceStore preferences;
        RecordingSoundOutput output;
        DriverSoundService sounds(preferences, output);

        QCOMPARE(canonicalSound(requested), canonical);
        QCOMPARE(sounds.play(requested), std::optional<DriverSound>(canonical));
        // The expected bytes come from the same cue functions, so this checks that the right kind
        // reaches the output exactly once; the encoding has its own test below.
        QCOMPARE(output.played,
                 QByteArrayList{DriverSoundCue::wav(DriverSoundCue::tonesFor(canonical))});
        sounds.setEnabled(false);
        QCOMPARE(sounds.play(requested), std::nullopt);
        // Still the one recording from before the switch went off: a muted request reaches no
        // output.
        QCOMPARE(output.played.size(), 1);
    }

    // The optional keeps "never set" apart from a stored false: the first leaves the sounds on,
    // the second turns them off.
    void theStoredSwitch_data()
    {
        QTest::addColumn<std::optional<PreferenceStore::Value>>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("never set") << std::optional<PreferenceStore::Value>() << true;
        QTest::newRow("on") << std::optional<PreferenceStore::Value>(true) << true;
        QTest::newRow("off") << std::optional<PreferenceStore::Value>(false) << false;
        // A string is not converted, even one that spells false; a value of the wrong type counts
        // as unset, so the sounds stay on.
        QTest::newRow("not a boolean") << std::optional<PreferenceStore::Value>(u"false"_s) << true;
    }
    void theStoredSwitch()
    {
        QFETCH(std::optional<PreferenceStore::Value>, stored);
        QFETCH(bool, enabled);
        MemoryPreferenceStore preferences;
        if (stored)
            preferences.setValue(enabledKey, *stored);
        RecordingSoundOutput output;
        DriverSoundService sounds(preferences, output);

        QCOMPARE(sounds.enabled(), enabled);
        QCOMPARE(sounds.play(DriverSound::shiftStart).has_value(), enabled);
    }

    void switchingStoresTheSwitchAndTellsOfAChange()
    {
        MemoryPreferenceStore preferences;
        RecordingSoundOutput output;
        DriverSoundService sounds(preferences, output);
        QSignalSpy changes(&sounds, &DriverSoundService::enabledChanged);

        // Nothing is stored, so the switch starts on and the first toggle returns the new state,
        // off.
        QCOMPARE(sounds.toggle(), false);
        QCOMPARE(preferences.boolean(enabledKey), std::optional<bool>(false));
        // Already off, so no second signal may follow; the count below stays at 1.
        sounds.setEnabled(false);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().first().toBool(), false);

        // The next start finds it off.
        QCOMPARE(DriverSoundService(preferences, output).enabled(), false);
        QCOMPARE(sounds.toggle(), true);
        QCOMPARE(DriverSoundService(preferences, output).enabled(), true);
        QCOMPARE(changes.size(), 2);
    }

    // Read once: the process keeps its switch whatever the store says later.
    void theSwitchIsReadOnce()
    {
        MemoryPreferenceStore preferences;
        RecordingSoundOutput output;
        DriverSoundService sounds(preferences, output);
        // Ensures the switch has been read before the store changes, whether that happens at
        // construction or on first use.
        QVERIFY(sounds.enabled());

        preferences.setBool(enabledKey, false);

        QVERIFY(sounds.enabled());
    }

    // Setting it before the first read must still store it and take it.
    void settingBeforeTheFirstReadStoresIt()
    {
        MemoryPreferenceStore preferences;
        preferences.setBool(enabledKey, false);
        RecordingSoundOutput output;
        DriverSoundService sounds(preferences, output);
        QSignalSpy changes(&sounds, &DriverSoundService::enabledChanged);

        // A setter comparing with the default of on, without reading the stored off, would see no
        // change and neither store nor signal anything.
        sounds.setEnabled(true);

        QVERIFY(sounds.enabled());
        QCOMPARE(preferences.boolean(enabledKey), std::optional<bool>(true));
        QCOMPARE(changes.size(), 1);
    }

    // Each of the eleven kinds sounds its own way; a variant like its canonical kind.
    void everyKindHasACueOfItsOwn()
    {
        QList<QList<SoundTone>> cues;
        // Walks the enumerators by number, so gateIn must stay the first, alert the last, and the
        // values between them without holes.
        for (int kind = int(DriverSound::gateIn); kind <= int(DriverSound::alert); ++kind) {
            const auto sound = DriverSound(kind);
            const QList<SoundTone> tones = DriverSoundCue::tonesFor(sound);
            QVERIFY(!tones.isEmpty());
            // A variant is compared with its canonical kind and skipped, since adding its tones
            // would make the uniqueness check below meet a duplicate.
            if (canonicalSound(sound) != sound) {
                QCOMPARE(tones, DriverSoundCue::tonesFor(canonicalSound(sound)));
                continue;
            }
            QVERIFY2(!cues.contains(tones), qPrintable(QString::number(kind)));
            cues.append(tones);
        }
        QCOMPARE(cues.size(), 11);
    }

    void aCueIsAPlayableWavFile()
    {
        const QList<SoundTone> tones{{440, 100}, {880, 200}};
        const QByteArray wav = DriverSoundCue::wav(tones);
        const int rate = DriverSoundCue::sampleRate;
        // 100 ms is a tenth of the rate and 200 ms a fifth, with one gap between the tones and
        // none after the last. At a rate of 8000 and a gap of 50 ms, for example, that would be
        // 800 + 400 + 1600 = 2800 samples.
        const qint64 samples = rate / 10 + rate * DriverSoundCue::gapMs / 1000 + rate / 5;

        // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the
        // data chunk's header. Each mono 16-bit sample adds two.
        QCOMPARE(wav.size(), 44 + 2 * samples);
        QCOMPARE(wav.first(4), QByteArray("RIFF"));
        QCOMPARE(wav.sliced(8, 8), QByteArray("WAVEfmt "));
        QDataStream in(wav.sliced(16, 20));
        // QDataStream reads big-endian by default, while WAV fields are little-endian. The 20
        // bytes cover the chunk size and the 16 bytes of format fields, read in file order.
        in.setByteOrder(QDataStream::LittleEndian);
        quint32 formatSize = 0, sampleRate = 0, byteRate = 0;
        quint16 format = 0, channels = 0, blockAlign = 0, bits = 0;
        in >> formatSize >> format >> channels >> sampleRate >> byteRate >> blockAlign >> bits;
        // Format 1 is uncompressed PCM.
        QCOMPARE(format, quint16(1));
        QCOMPARE(channels, quint16(1));
        QCOMPARE(sampleRate, quint32(rate));
        QCOMPARE(bits, quint16(16));
        QCOMPARE(wav.sliced(36, 4), QByteArray("data"));
        // Faded in: the first sample is silent, and the tone is loud in its middle.
        QDataStream data(wav.sliced(44));
        data.setByteOrder(QDataStream::LittleEndian);
        QList<qint16> pcm(samples);
        for (qint16 &sample : pcm)
            data >> sample;
        QCOMPARE(pcm.first(), qint16(0));
        // The first tenth of a second is exactly the first tone, so neither the gap nor the second
        // tone can satisfy the loudness check.
        const auto loudest = *std::max_element(pcm.cbegin(), pcm.cbegin() + rate / 10);
        QVERIFY(loudest > 10000);
    }

    void aRefusedWriteStillSwitchesThisProcess()
    {
        RefusingPreferenceStore preferences;
        preferences.refuseWrites = true;
        RecordingSoundOutput output;
        DriverSoundService sounds(preferences, output);

        QCOMPARE(sounds.toggle(), false);

        QVERIFY(!sounds.enabled());
        QCOMPARE(sounds.play(DriverSound::gateIn), std::nullopt);
        // The store still has no value, so a new service on it would start with the sounds on
        // again; only this one is muted.
        QCOMPARE(preferences.boolean(enabledKey), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestDriverSoundService)
#include "tst_driver_sound_service.moc"
