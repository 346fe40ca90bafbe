/*
 * Supplies the default bodies for chat, reports, feedback, photos and terminal instructions. Every
 * operation follows one path: its member pointer and arguments go into forwardOrNeutral, and the
 * task from there is the return value. The pointer must name the operation it stands in, because
 * several share a signature shape and a wrong name could still compile.
 */
#include "messaging_backend.h"

// The operations take their arguments by value, as the coroutines that implement them must, and
// the default bodies hand them on as they are.
// NOLINTBEGIN(performance-unnecessary-value-param)
QCoro::Task<ReadResult<QList<ChatMessage>>> MessagingBackend::fetchChatMessages(QString threadId,
                                                                                int limit)
{
    return forwardOrNeutral(&MessagingBackend::fetchChatMessages, threadId, limit);
}

QCoro::Task<bool> MessagingBackend::sendChatMessage(ChatMessageDraft draft)
{
    return forwardOrNeutral(&MessagingBackend::sendChatMessage, draft);
}

QCoro::Task<ReadResult<std::optional<QString>>>
MessagingBackend::fetchChatMessageTranslation(QString messageId, QString targetLang)
{
    // The optional sits inside the ReadResult, which keeps a read that found no translation apart
    // from a read that failed.
    return forwardOrNeutral(&MessagingBackend::fetchChatMessageTranslation, messageId, targetLang);
}

QCoro::Task<std::optional<QString>>
MessagingBackend::uploadReportPhoto(QString companyId, QString phone, QString filePath)
{
    // Here the optional stands alone: an upload that gives no address comes back as nullopt, with
    // no reason attached.
    return forwardOrNeutral(&MessagingBackend::uploadReportPhoto, companyId, phone, filePath);
}

QCoro::Task<ReadResult<QByteArray>> MessagingBackend::fetchReportFile(QString address)
{
    return forwardOrNeutral(&MessagingBackend::fetchReportFile, address);
}

QCoro::Task<bool> MessagingBackend::submitDriverReport(DriverReportDraft report)
{
    return forwardOrNeutral(&MessagingBackend::submitDriverReport, report);
}

QCoro::Task<bool> MessagingBackend::submitUserFeedback(FeedbackDraft feedback)
{
    return forwardOrNeutral(&MessagingBackend::submitUserFeedback, feedback);
}

QCoro::Task<bool> MessagingBackend::submitLanguageRequest(LanguageRequest request)
{
    return forwardOrNeutral(&MessagingBackend::submitLanguageRequest, request);
}

QCoro::Task<ReadResult<QList<TerminalInstruction>>>
MessagingBackend::fetchTerminalInstructions(QString locationId)
{
    return forwardOrNeutral(&MessagingBackend::fetchTerminalInstructions, locationId);
}

QCoro::Task<bool> MessagingBackend::submitTerminalInstruction(TerminalInstructionDraft draft)
{
    return forwardOrNeutral(&MessagingBackend::submitTerminalInstruction, draft);
}

QCoro::Task<bool> MessagingBackend::upvoteTerminalInstruction(QString instructionId)
{
    // Only the instruction's id is passed; the signature has no place for who votes.
    return forwardOrNeutral(&MessagingBackend::upvoteTerminalInstruction, instructionId);
}
// NOLINTEND(performance-unnecessary-value-param)
