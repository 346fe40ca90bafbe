#include "desktop_sound_output.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSoundEffect>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDesktopSound, "trabbet.sound")

DesktopSoundOutput::DesktopSoundOutput()
    : m_player(std::make_unique<QSoundEffect>())
{
    QObject::connect(m_player.get(), &QSoundEffect::statusChanged, m_player.get(), [this] {
        if (m_player->status() == QSoundEffect::Error)
            qCWarning(lcDesktopSound).noquote()
                << u"[Sound] cannot play "_s + m_player->source().toLocalFile();
    });
}

DesktopSoundOutput::~DesktopSoundOutput() = default;

void DesktopSoundOutput::play(const QByteArray &wav)
{
    const std::optional<QUrl> file = fileOf(wav);
    if (!file)
        return;
    if (m_player->source() != *file)
        m_player->setSource(*file);
    // Plays as soon as the file is loaded; a cue still sounding starts over.
    m_player->play();
}

QUrl DesktopSoundOutput::cueFile() const
{
    return m_player->source();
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
