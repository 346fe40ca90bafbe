#pragma once

#include "backend_area.h"
#include "core/models/company/chat_message.h"
#include "core/models/places/terminal_instruction.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The fleet chat, reports and feedback to the office, report photos, language requests and
// the drivers' tips for a place (terminal instructions).
class MessagingBackend : public BackendArea<MessagingBackend>
{
public:
    struct ChatMessageDraft
    {
        QString body;
        QString companyId;
        QString messageType = QStringLiteral("text");
        QString senderName;
        QString senderPhone;
        QString senderRole;
        QString sourceLang;
        QString threadId;
        QString eventId;
        QStringList imageUrls;
    };
    struct DriverReportDraft
    {
        QString body;
        QString companyId;
        QString driverName;
        QString driverPhone;
        QString eventId;
        QStringList imageUrls;
        QString subject;
    };
    struct FeedbackDraft
    {
        QString appVersion;
        QString category;
        QString companyId;
        QString deviceInfo;
        QString driverPhone;
        QString message;
    };
    struct LanguageRequest
    {
        QString deviceLocale;
        QString requestedLang;
        QString driverPhone;
        QString note;
    };
    struct TerminalInstructionDraft
    {
        QString authorPhone;
        QString locationId;
        QString phase;
        QString sourceLang;
        QString text;
    };

    // The newest `limit` messages of the thread, oldest first.
    virtual QCoro::Task<ReadResult<QList<ChatMessage>>> fetchChatMessages(QString threadId,
                                                                          int limit);
    virtual QCoro::Task<bool> sendChatMessage(ChatMessageDraft draft);
    virtual QCoro::Task<ReadResult<std::optional<QString>>>
    fetchChatMessageTranslation(QString messageId, QString targetLang);
    // The public address of the stored photo.
    virtual QCoro::Task<std::optional<QString>> uploadReportPhoto(QString companyId, QString phone,
                                                                  QString filePath);
    // The bytes of a stored photo or report file, by the address its upload gave, read as the
    // signed-in user; an address outside the backend's storage is not read.
    virtual QCoro::Task<ReadResult<QByteArray>> fetchReportFile(QString address);
    virtual QCoro::Task<bool> submitDriverReport(DriverReportDraft report);
    virtual QCoro::Task<bool> submitUserFeedback(FeedbackDraft feedback);
    virtual QCoro::Task<bool> submitLanguageRequest(LanguageRequest request);
    // With their translations into the interface language.
    virtual QCoro::Task<ReadResult<QList<TerminalInstruction>>>
    fetchTerminalInstructions(QString locationId);
    virtual QCoro::Task<bool> submitTerminalInstruction(TerminalInstructionDraft draft);
    virtual QCoro::Task<bool> upvoteTerminalInstruction(QString instructionId);

protected:
    using BackendArea::BackendArea;
    virtual ~MessagingBackend() = default;
};
