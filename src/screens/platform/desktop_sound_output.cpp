#include "desktop_sound_output.h"

#include <QApplication>

#ifdef Q_OS_WIN
#include <windows.h>

#include <mmsystem.h>
#endif

DesktopSoundOutput::~DesktopSoundOutput()
{
#ifdef Q_OS_WIN
    // Stops a sound still playing from the buffer that goes now.
    PlaySoundW(nullptr, nullptr, 0);
#endif
}

void DesktopSoundOutput::play(const QByteArray &wav)
{
#ifdef Q_OS_WIN
    // The sound playing before is stopped first, so its buffer may be replaced.
    PlaySoundW(nullptr, nullptr, 0);
    m_playing = wav;
    PlaySoundW(reinterpret_cast<LPCWSTR>(m_playing.constData()), nullptr,
               SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
#else
    Q_UNUSED(wav);
    QApplication::beep();
#endif
}
