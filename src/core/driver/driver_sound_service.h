#pragma once

#include "driver_sound.h"

#include <QObject>
#include <QString>

#include <optional>

class PreferenceStore;
class SoundOutput;

// The driver's event sounds: the switch that turns them on or off, kept on the device, and the
// requests for a sound by kind. One service of the composition root serves every driver screen
// of the process, so they all share one switch; the stored value is read once, when first
// needed, and a later start finds what was last set. A sound that is on plays its kind's cue
// (DriverSoundCue) on the sound output.
class DriverSoundService final : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView enabledKey = u"driver_event_sounds_enabled";

    DriverSoundService(PreferenceStore &preferences, SoundOutput &output,
                       QObject *parent = nullptr);

    // On unless the driver turned sounds off; a value missing or unreadable in the store is on.
    [[nodiscard]] bool enabled();
    // Takes the value at once and stores it.
    void setEnabled(bool enabled);
    // Flips the switch and stores it; the new value.
    bool toggle();

    // Asks for the sound of an event and plays it while sounds are on. The canonical kind that
    // sounded, or nothing while sounds are off. Callers never wait for it.
    std::optional<DriverSound> play(DriverSound sound);

Q_SIGNALS:
    void enabledChanged(bool enabled);

private:
    void ensureLoaded();

    PreferenceStore &m_preferences;
    SoundOutput &m_output;
    bool m_loaded = false;
    bool m_enabled = true;
};
