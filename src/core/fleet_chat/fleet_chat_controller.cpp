/*
 * Keeps the state of one user's chat view and changes it through coroutines. The public calls
 * check their conditions, set the busy flags and launch a coroutine, which awaits the backend,
 * stores the result in the members and announces it by signals. start() has to be called for the
 * configuration to be read and the timer to run. The configuration and the thread are read
 * independently, so messages may arrive before the posting rights are known. Photos and opened
 * files both pass ChatPhotoLink::mayLoad() before anything is fetched.
 */
#include "fleet_chat_controller.h"

#include "chat_photo_link.h"
#include "core/auth/role_access.h"
#include "core/l10n/s.h"
#include "core/platform/clock.h"
#include "core/platform/url_launcher.h"
#include "services/backend/accounts_backend.h"
#include "services/backend/messaging_backend.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

FleetChatController::FleetChatController(AuthSession session, bool planningMode, Services services,
                                         QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_planningMode(planningMode)
    , m_services(std::move(services))
    , m_chat(m_services.chat)
    , m_timer(m_services.clock.createTimer())
{
    // Silent, so the view does not fall back to its loading state at every tick.
    connect(m_timer.get(), &ClockTimer::timeout, this, [this] { refresh(true); });
}

FleetChatController::~FleetChatController() = default;

void FleetChatController::start()
{
    launch(loadConfig());
    refresh();
    m_timer->start(refreshInterval);
}

bool FleetChatController::canPost() const
{
    // Judged by the default configuration until loadConfig() has stored the company's, so the
    // answer can change with changed().
    return RoleAccess::canPostInFleetChat(m_config, m_session.phone(), m_session.effectiveRoles());
}

QString FleetChatController::title() const
{
    const QString label = m_config.threadLabel.trimmed();
    return label.isEmpty() ? S::u(u"💬 Чат Trabbet"_s) : u"💬 "_s + label;
}

void FleetChatController::refresh(bool silent)
{
    if (!silent) {
        m_loading = true;
        Q_EMIT changed();
    }
    launch(read());
}

LaunchedTask FleetChatController::loadConfig()
{
    // A failed read, a missing profile and a blank configuration all end the same way: m_config is
    // left alone and no notice is given.
    auto fetching = m_services.accounts.fetchCompanyProfile(m_session.companyId());
    const ReadResult<std::optional<CompanyProfile>> profile = co_await fetching;
    // Without a stored configuration the default stands.
    if (!profile.ok() || !*profile || (*profile)->chatConfigJson.trimmed().isEmpty())
        co_return;
    m_config = ChatConfig::fromJsonString((*profile)->chatConfigJson);
    Q_EMIT changed();
}

LaunchedTask FleetChatController::read()
{
    auto reading = m_chat.fetchMessages(m_session.companyId());
    const ReadResult<QList<ChatMessage>> thread = co_await reading;
    m_loading = false;
    m_readFailed = !thread.ok();
    // After a failed read the earlier messages stay on show, and only m_readFailed tells that they
    // may be out of date.
    if (thread.ok())
        m_messages = *thread;
    Q_EMIT changed();
    // Comes after changed(), so a view that redraws on that signal already has the new messages
    // when it scrolls.
    if (thread.ok())
        Q_EMIT messagesRead();
}

void FleetChatController::send(const QString &text)
{
    if (!canPost()) {
        Q_EMIT notice(Notice::notAllowed);
        return;
    }
    const QString trimmed = text.trimmed();
    if ((trimmed.isEmpty() && m_pendingPhotos.isEmpty()) || m_sending)
        return;
    // Set before the coroutine starts, so a second send() returns early instead of posting the
    // text twice.
    m_sending = true;
    Q_EMIT changed();
    launch(post(trimmed, planning()));
}

LaunchedTask FleetChatController::post(QString text, bool asTask)
{
    const QString role = m_session.activeRole().value_or(u"driver"_s);
    bool ok = false;
    if (asTask) {
        // Reached with an empty text when send() was let through by pending photos alone; the task
        // then gets this default title as its body.
        const QString body = text.isEmpty() ? S::u(u"📋 Завдання"_s) : text;
        auto posting = m_chat.sendPlanningTask(body, m_session.companyId(), m_session.name(),
                                               m_session.phone());
        ok = co_await posting;
    } else {
        auto posting = m_chat.sendText(text, m_session.companyId(), m_pendingPhotos,
                                       m_session.name(), m_session.phone(), role);
        ok = co_await posting;
    }
    // Cleared before the signals below, so a slot of posted() can send the next message.
    m_sending = false;
    // After a failure the photos stay pending, so another send() can carry them.
    if (ok)
        m_pendingPhotos.clear();
    else
        Q_EMIT notice(Notice::sendFailed);
    Q_EMIT changed();
    Q_EMIT posted(ok);
    // Shows the new message without waiting up to 8 s for the timer.
    if (ok)
        refresh(true);
}

void FleetChatController::addPhoto(const QString &path)
{
    m_pendingPhotos << path;
    Q_EMIT changed();
}

void FleetChatController::removePhoto(int index)
{
    if (index < 0 || index >= m_pendingPhotos.size())
        return;
    m_pendingPhotos.removeAt(index);
    Q_EMIT changed();
}

bool FleetChatController::openFile(const QUrl &address)
{
    if (!ChatPhotoLink::mayLoad(address, m_services.storageRoot)) {
        Q_EMIT notice(Notice::photoRefused);
        return false;
    }
    // True means only that the fetch was launched. Later trouble arrives as the notice
    // fileNotLoaded or as fileNotOpened().
    launch(keepAndOpen(address.toString()));
    return true;
}

bool FleetChatController::isPicture(const QString &address)
{
    static const QStringList pictures{u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"gif"_s, u"bmp"_s};
    // The suffix is taken from the address's path, so a query after the name does not hide it, and
    // "SCAN.JPG" counts as a picture.
    return pictures.contains(QFileInfo(fileName(address)).suffix().toLower());
}

QString FleetChatController::fileName(const QString &address)
{
    return QUrl(address).fileName();
}

QString FleetChatController::keptPath(const QString &address) const
{
    // Only letters, digits, dots, dashes and underscores, and no leading dot: the name of a
    // row's address can name no other folder and no hidden file.
    QString name;
    // Letters means ASCII ones, and each other character becomes one underscore: "звіт 1.pdf" is
    // kept as "_____1.pdf".
    for (const QChar c : fileName(address)) {
        const bool kept = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
            || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'_';
        name += kept ? c : u'_';
    }
    // An empty name becomes "file", and ".env" becomes "file.env".
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(u"file"_s);
    const QDir folder(m_services.fileFolder);
    // mkpath() also creates missing parent folders and succeeds when the folder exists.
    return folder.mkpath(u"."_s) ? folder.absoluteFilePath(name) : QString();
}

LaunchedTask FleetChatController::keepAndOpen(QString address)
{
    auto fetching = m_services.chat.backend.fetchReportFile(address);
    const ReadResult<QByteArray> bytes = co_await fetching;
    const QString path = keptPath(address);
    QSaveFile file(path);
    // The steps stop at the first that fails, so the bytes are touched only after a good read.
    // QSaveFile puts the file under its final name only in commit(); an earlier file of that name
    // survives a failed write.
    const bool kept = bytes.ok() && !path.isEmpty() && file.open(QIODevice::WriteOnly)
        && file.write(*bytes) == bytes->size() && file.commit();
    if (!kept) {
        Q_EMIT notice(Notice::fileNotLoaded);
        co_return;
    }
    if (!m_services.links.openUrl(QUrl::fromLocalFile(path)))
        Q_EMIT fileNotOpened(path);
}

QImage FleetChatController::photo(const QString &address)
{
    if (!isPicture(address))
        return QImage();
    if (!m_photos.contains(address)) {
        // The null entry goes in before the fetch, so later calls for the same address find it and
        // launch nothing. It stays after a failure, which is why a failed photo is not fetched
        // again.
        m_photos.insert(address, QImage());
        launch(fetchPhoto(address));
    }
    return m_photos.value(address);
}

bool FleetChatController::failedPhoto(const QString &address) const
{
    return m_failedPhotos.contains(address);
}

LaunchedTask FleetChatController::fetchPhoto(QString address)
{
    QImage image;
    // Read as the signed-in user: the storage shows a company's files to its own users only.
    if (ChatPhotoLink::mayLoad(QUrl(address), m_services.storageRoot)) {
        auto fetching = m_services.chat.backend.fetchReportFile(address);
        const ReadResult<QByteArray> bytes = co_await fetching;
        if (bytes.ok())
            image.loadFromData(*bytes);
    }
    // A refused address, a failed read and bytes that are no readable image all leave the image
    // null and count as failed.
    if (image.isNull())
        m_failedPhotos.insert(address);
    else
        m_photos.insert(address, image);
    // Emitted for failures too, so the view can ask failedPhoto() and stop waiting.
    Q_EMIT photoLoaded(address);
}
