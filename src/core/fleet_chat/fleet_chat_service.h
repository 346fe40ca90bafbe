#pragma once

#include "core/models/company/chat_message.h"
#include "core/platform/read_result.h"

#include "core/platform/guarded.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class LocaleService;
class MessagingBackend;

// The company's one fleet chat thread, read and written through the backend; it keeps nothing
// of its own. Messages are written as the signed-in user (the backend refuses a row of another
// sender or company) and carry the writer's language; a stored translation into the reader's
// language is attached on reading.
class FleetChatService : public QObject
{
public:
    struct Services
    {
        MessagingBackend &backend;
        // The writer's and the reader's language.
        const LocaleService &locale;
    };

    // How many of the newest messages a read shows.
    static constexpr int messageLimit = 80;
    // The body of a photo sent without a caption; never translated.
    static constexpr QStringView photoBody = u"📷 Фото";

    explicit FleetChatService(Services services);

    // The company id trimmed and in lower case, then ":fleet".
    [[nodiscard]] static QString threadId(const QString &companyId);

    // The newest messages of the company's thread, oldest first, or why they could not be read.
    Guarded<ReadResult<QList<ChatMessage>>> fetchMessages(QString companyId);
    // A typed message, with the photos that uploaded: a "photo" message ("📷 Фото" without a
    // caption) when any did, else a "text" one. False, and nothing written, without a text and
    // without an uploaded photo.
    Guarded<bool> sendText(QString body, QString companyId, QStringList photoFiles,
                           QString senderName, QString senderPhone, QString senderRole);
    Guarded<bool> sendPlanningTask(QString body, QString companyId, QString senderName,
                                   QString senderPhone);
    // A report of the dispatch, its body already in its route's language (bodyLanguage, its
    // code: the message's source language, whatever the device's) and tagged for its recipient,
    // with the addresses of its stored photos; eventId is the ReportEventId value name.
    Guarded<bool> sendAutoReport(QString body, QString bodyLanguage, QString companyId,
                                 QString driverName, QString driverPhone, QString eventId,
                                 QStringList photoAddresses);

    // The public addresses of the files that exist and uploaded, in order; one after another.
    [[nodiscard]] static QCoro::Task<QStringList>
    uploadPhotos(MessagingBackend *backend, QString companyId, QString phone, QStringList files);

private:
    // The base language of the interface: lower case, before any "_".
    [[nodiscard]] QString readerLanguage() const;
    // Not a blank body, not the photo placeholder, not already in the reader's language.
    [[nodiscard]] static bool wantsTranslation(const ChatMessage &message,
                                               const QString &readerLanguage);

    Services m_services;
};
