/*
 * Holds the on/off switch in memory over a stored value and turns a requested kind into a WAV for
 * the output. Each public method reaches the switch through enabled(), which loads the stored
 * value on first use.
 */
#include "driver_sound_service.h"

#include "driver_sound_cue.h"

#include "core/platform/preference_store.h"
#include "core/platform/sound_output.h"

DriverSoundService::DriverSoundService(PreferenceStore &preferences, SoundOutput &output,
                                       QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_output(output)
{
}

void DriverSoundService::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_enabled = m_preferences.boolean(enabledKey.toString()).value_or(true);
}

bool DriverSoundService::enabled()
{
    ensureLoaded();
    return m_enabled;
}

void DriverSoundService::setEnabled(bool enabled)
{
    // Asking through enabled() loads the stored value first; otherwise a later first load would
    // overwrite the value set here.
    const bool changed = enabled != this->enabled();
    m_enabled = enabled;
    // The switch holds for this process even when the store refuses; the device's store logs a
    // failed write.
    m_preferences.setBool(enabledKey.toString(), enabled);
    if (changed)
        Q_EMIT enabledChanged(enabled);
}

bool DriverSoundService::toggle()
{
    setEnabled(!enabled());
    return m_enabled;
}

std::optional<DriverSound> DriverSoundService::play(DriverSound sound)
{
    const DriverSound canonical = canonicalSound(sound);
    // Checked before the cue is built, so a muted request computes no samples.
    if (!enabled())
        return std::nullopt;
    m_output.play(DriverSoundCue::wav(DriverSoundCue::tonesFor(canonical)));
    return canonical;
}
