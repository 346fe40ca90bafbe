/*
 * Writes test language packs into a temporary folder as code.json, and aborts the run if a file
 * cannot be written whole.
 */
#include "pack_folder.h"

#include <QFile>
#include <QJsonDocument>

void PackFolder::write(const QString &code, const QJsonObject &pack) const
{
    writeRaw(code, QJsonDocument(pack).toJson());
}

void PackFolder::writeRaw(const QString &code, const QByteArray &content) const
{
    QFile file(m_dir.filePath(code + QStringLiteral(".json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write a test pack");
}
