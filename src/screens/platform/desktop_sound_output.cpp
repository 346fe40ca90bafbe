#include "desktop_sound_output.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSoundEffect>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDesktopSound, "trabbet.sound")

namespace {

// Qt Multimedia plays through a PulseAudio server on Linux (PipeWire serves the same socket).
// Without one a player sounds nothing and writes two warnings to the terminal.
bool soundServerReachable()
{
#ifdef Q_OS_LINUX
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        return true;
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return (!runtimeFolder.isEmpty() && QFileInfo::exists(runtimeFolder + u"/pulse/native"_s))
        || QFileInfo::exists(u"/run/pulse/native"_s);
#else
    return true;
#endif
}

} // namespace

DesktopSoundOutput::DesktopSoundOutput()
    : m_audible(soundServerReachable())
{
    if (!m_audible)
        qCDebug(lcDesktopSound).noquote() << u"[Sound] no sound server: the cues stay silent"_s;
}

DesktopSoundOutput::~DesktopSoundOutput() = default;

void DesktopSoundOutput::play(const QByteArray &wav)
{
    const std::optional<QUrl> file = fileOf(wav);
    if (!file)
        return;
    m_cueFile = *file;
    if (!m_audible)
        return;
    QSoundEffect &cuePlayer = player();
    if (cuePlayer.source() != *file)
        cuePlayer.setSource(*file);
    // Plays as soon as the file is loaded; a cue still sounding starts over.
    cuePlayer.play();
}

QSoundEffect &DesktopSoundOutput::player()
{
    if (!m_player) {
        m_player = std::make_unique<QSoundEffect>();
        QSoundEffect *const made = m_player.get();
        QObject::connect(made, &QSoundEffect::statusChanged, made, [made] {
            if (made->status() == QSoundEffect::Error)
                qCWarning(lcDesktopSound).noquote()
                    << u"[Sound] cannot play "_s + made->source().toLocalFile();
        });
    }
    return *m_player;
}

std::optional<QUrl> DesktopSoundOutput::fileOf(const QByteArray &wav) const
{
    if (!m_cueFolder.isValid()) {
        qCWarning(lcDesktopSound).noquote()
            << u"[Sound] no folder for the sounds: "_s + m_cueFolder.errorString();
        return std::nullopt;
    }
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(wav, QCryptographicHash::Sha256).toHex() + ".wav");
    const QString path = m_cueFolder.filePath(name);
    if (QFileInfo::exists(path))
        return QUrl::fromLocalFile(path);
    // Written whole or not at all, so a file under a cue's name always holds that cue.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size() || !file.commit()) {
        qCWarning(lcDesktopSound).noquote()
            << u"[Sound] cannot write "_s + path + u": "_s + file.errorString();
        return std::nullopt;
    }
    return QUrl::fromLocalFile(path);
}
