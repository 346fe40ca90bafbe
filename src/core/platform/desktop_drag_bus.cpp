/*
 * Passes one payload between processes through a JSON file that publish() replaces and peek()
 * reads. No payload is held in memory, so instances given the same folder see the same state.
 * peek() decides whether a payload still counts, and take() adds the removal. The clock stamps and
 * ages payloads; it is held by reference and must outlive the bus.
 */
#include "desktop_drag_bus.h"

#include "core/platform/clock.h"
#include "core/platform/logging.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

DesktopDragBus::DesktopDragBus(QString folder, const Clock &clock)
    : m_folder(std::move(folder))
    , m_clock(clock)
{
}

QString DesktopDragBus::userRuntimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString DesktopDragBus::filePath() const
{
    // An empty folder must give an empty path, because QDir would otherwise resolve the file name
    // against the working directory.
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(fileName.toString());
}

void DesktopDragBus::publish(const QString &text, const QString &locationId,
                             const QString &driverPhone, const QString &source) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    const QJsonObject payload{
        {u"kind"_s, u"location"_s},
        {u"text"_s, trimmed},
        {u"locationId"_s, locationId.trimmed()},
        {u"driverPhone"_s, driverPhone.trimmed()},
        {u"source"_s, source.trimmed()},
        {u"at"_s, m_clock.now().toUTC().toString(Qt::ISODateWithMs)},
    };
    const QString path = filePath();
    if (path.isEmpty()) {
        qCWarning(lcApp).noquote() << u"[F47b] drag bus publish failed: no runtime folder"_s;
        return;
    }
    // Written beside the file and renamed over it: a reader sees the old payload or the new
    // one, never a part. The new file is the owner's alone before any payload reaches it.
    QSaveFile file(path);
    // Each step runs only if the one before succeeded. Without a successful commit() the temporary
    // file is dropped and the earlier payload stays.
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(QJsonDocument(payload).toJson(QJsonDocument::Compact)) >= 0 && file.commit();
    if (!written)
        qCWarning(lcApp).noquote() << u"[F47b] drag bus publish failed: "_s + file.errorString();
}

std::optional<QVariantMap> DesktopDragBus::peek() const
{
    QFile file(filePath());
    if (filePath().isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll().trimmed();
    file.close();
    if (content.isEmpty())
        return std::nullopt;
    // Text that does not parse gives a null document, so the object test below also covers broken
    // JSON.
    const QJsonDocument document = QJsonDocument::fromJson(content);
    if (!document.isObject())
        return std::nullopt;
    const QVariantMap payload = document.object().toVariantMap();
    const QDateTime at
        = QDateTime::fromString(payload.value(u"at"_s).toString(), Qt::ISODateWithMs);
    // A payload exactly 600000 ms old is still offered; one millisecond more and it is removed.
    if (at.isValid() && at.msecsTo(m_clock.now()) > std::chrono::milliseconds(freshness).count()) {
        clear();
        return std::nullopt;
    }
    // publish() refuses blank text, but the file is read afresh, so the rule is checked again
    // here.
    if (payload.value(u"text"_s).toString().trimmed().isEmpty())
        return std::nullopt;
    return payload;
}

std::optional<QVariantMap> DesktopDragBus::take() const
{
    std::optional<QVariantMap> payload = peek();
    if (payload)
        clear();
    return payload;
}

void DesktopDragBus::clear() const
{
    if (!filePath().isEmpty())
        QFile::remove(filePath());
}
