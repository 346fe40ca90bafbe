#pragma once

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

// A folder of language pack files written by a test, standing in for the assets.
class PackFolder
{
public:
    void write(const QString &code, const QJsonObject &pack) const;
    void writeRaw(const QString &code, const QByteArray &content) const;
    [[nodiscard]] QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
