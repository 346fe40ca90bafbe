/*
 * Turns dropped text into the string a box receives. Plain text comes back trimmed; text that
 * starts as a file URL goes through readTextFile, which checks kind and size before opening the
 * file and the bytes after reading.
 */
#include "cmr_dropped_text.h"

#include "cmr_logging.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

using namespace Qt::StringLiterals;

std::optional<QString> CmrDroppedText::resolve(const QString &dropped)
{
    const QString text = dropped.trimmed();
    if (!text.startsWith(u"file://"_s, Qt::CaseInsensitive))
        return text;
    const QUrl url(text);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    return readTextFile(url.toLocalFile());
}

std::optional<QString> CmrDroppedText::readTextFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxFileBytes) {
        qCInfo(lcCmr).noquote() << u"[CMR] dropped file refused: "_s + path;
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte beyond the cap is asked for, so a file that grew after the size check shows up as
    // too long instead of being cut.
    const QByteArray bytes = file.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes || bytes.contains('\0'))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}
