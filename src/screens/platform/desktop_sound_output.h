#pragma once

#include "core/platform/sound_output.h"

#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>

class QSoundEffect;

// The desktop's sound through Qt Multimedia's sound effect, one player kept for the output's life.
// The player reads a sound from a file, so each cue is written once into a folder of this
// output's own under a name taken from its content: the player keeps what it loaded by file
// name, and a cue rewritten under an old name would go on sounding as before. Without a sound
// server no player is made: the cues stay silent, and Qt Multimedia writes no warnings about it.
class DesktopSoundOutput final : public SoundOutput
{
public:
    DesktopSoundOutput();
    ~DesktopSoundOutput() override;

    void play(const QByteArray &wav) override;

    // The file of the cue last played; empty until one was.
    [[nodiscard]] QUrl cueFile() const { return m_cueFile; }
    // Whether the cues reach a sound server; known when the output is made.
    [[nodiscard]] bool audible() const { return m_audible; }

private:
    // The cue's file in the folder, written when it is not there yet; nothing when it cannot be.
    [[nodiscard]] std::optional<QUrl> fileOf(const QByteArray &wav) const;

    // The player, made at the first cue when there is a sound server to play to.
    [[nodiscard]] QSoundEffect &player();

    QTemporaryDir m_cueFolder;
    QUrl m_cueFile;
    bool m_audible = false;
    // Held by pointer so that Qt Multimedia stays out of this header, linked by the screens alone.
    std::unique_ptr<QSoundEffect> m_player;
};
