#pragma once

#include "core/auth/auth_session.h"
#include "core/models/company/chat_config.h"
#include "core/models/company/chat_message.h"
#include "core/platform/launched_task.h"
#include "fleet_chat_service.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <memory>

class AccountsBackend;
class Clock;
class ClockTimer;
class UrlLauncher;

// The fleet chat as one user sees it: the company's thread, read at the start, every 8 s and
// when asked; the chat configuration of the company (read once), which decides whether the user
// may post; the composer's photos; and the posts, as typed messages with photos or, in planning
// mode, as planning tasks.
class FleetChatController final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        FleetChatService::Services chat;
        AccountsBackend &accounts;
        Clock &clock;
        // The desktop's viewer of the files opened from the chat.
        UrlLauncher &links;
        // The backend's address: files are read only from its host.
        QUrl storageRoot;
        // Where the files opened from the chat are kept for the desktop.
        QString fileFolder;
    };

    // What the user is told in passing.
    enum class Notice { notAllowed, sendFailed, photoRefused, fileNotLoaded };
    Q_ENUM(Notice)

    static constexpr std::chrono::seconds refreshInterval{8};

    FleetChatController(AuthSession session, bool planningMode, Services services,
                        QObject *parent = nullptr);
    ~FleetChatController() override;

    // Reads the configuration and the thread, and refreshes every 8 s from then on.
    void start();

    [[nodiscard]] const AuthSession &session() const { return m_session; }
    [[nodiscard]] const ChatConfig &config() const { return m_config; }
    [[nodiscard]] const QList<ChatMessage> &messages() const { return m_messages; }
    [[nodiscard]] const QStringList &pendingPhotos() const { return m_pendingPhotos; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool sending() const { return m_sending; }
    // The latest read failed; the messages are those read before.
    [[nodiscard]] bool readFailed() const { return m_readFailed; }
    [[nodiscard]] bool canPost() const;
    // The composer posts planning tasks.
    [[nodiscard]] bool planning() const { return m_planningMode && canPost(); }
    // "💬 " and the thread label, or the default title when the label is blank.
    [[nodiscard]] QString title() const;

    // silent: a timer's read, which shows no loading state.
    void refresh(bool silent = false);
    // Posts the text (and the pending photos, unless a planning task) when the user may;
    // posted() tells how it went.
    void send(const QString &text);
    void addPhoto(const QString &path);
    void removePhoto(int index);
    // Reads a file of a message (a photo, a report's PDF or CSV) from the storage host as the
    // signed-in user, keeps it in the file folder and hands it to the desktop; false when the
    // address is not one of the storage host. fileNotOpened() tells where a file lies that the
    // desktop did not open.
    bool openFile(const QUrl &address);
    // Whether the file of a message is a picture, shown as its thumbnail; other files show as
    // their kind.
    [[nodiscard]] static bool isPicture(const QString &address);
    // The name of the file of a message: the last part of its address.
    [[nodiscard]] static QString fileName(const QString &address);
    // The photo of a message as far as it loaded: null until it has, and null for good when it
    // could not be loaded (failedPhoto() then tells). The first call fetches it.
    [[nodiscard]] QImage photo(const QString &address);
    [[nodiscard]] bool failedPhoto(const QString &address) const;

Q_SIGNALS:
    void changed();
    // After every read that was stored, so that the view shows the newest message.
    void messagesRead();
    void posted(bool ok);
    void notice(FleetChatController::Notice notice);
    void photoLoaded(const QString &address);
    void fileNotOpened(const QString &path);

private:
    LaunchedTask loadConfig();
    LaunchedTask read();
    LaunchedTask post(QString text, bool asTask);
    LaunchedTask fetchPhoto(QString address);
    LaunchedTask keepAndOpen(QString address);
    // The file of the folder for the file of that address; empty when the folder cannot be made.
    [[nodiscard]] QString keptPath(const QString &address) const;

    AuthSession m_session;
    bool m_planningMode;
    Services m_services;
    FleetChatService m_chat;
    std::unique_ptr<ClockTimer> m_timer;
    ChatConfig m_config;
    QList<ChatMessage> m_messages;
    QStringList m_pendingPhotos;
    bool m_loading = true;
    bool m_sending = false;
    bool m_readFailed = false;
    // Every photo asked for: its image, null while loading or when it failed.
    QHash<QString, QImage> m_photos;
    QSet<QString> m_failedPhotos;
};
