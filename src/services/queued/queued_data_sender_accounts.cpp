// Accounts, the company profile and the messages of chat, reports, feedback, photos,
// language requests and terminal instructions: forwarded to the delegate, never queued.
#include "queued_data_sender.h"

// The delegate's task is handed back without being awaited here, so an exception on the way
// reaches the caller instead of becoming a failed result as in _sendCatching. The other methods
// here that call the delegate do the same.
QCoro::Task<std::optional<DataSender::UserMap>>
QueuedDataSender::verifyLogin(QString companyId, QString credential, QString phone)
{
    return m_delegate->verifyLogin(companyId, credential, phone);
}

QCoro::Task<std::optional<DataSender::UserMap>> QueuedDataSender::findUser(QString companyId,
                                                                           QString phone)
{
    return m_delegate->findUser(companyId, phone);
}

// No entry is stored for flushPending, so after a false result the caller has to submit the change
// again.
QCoro::Task<bool> QueuedDataSender::addUser(QString companyId, QString phone, QString roles)
{
    return m_delegate->addUser(companyId, phone, roles);
}

// Roles come as a list here but as one text in addUser; both are passed on unchanged, so any
// conversion is left to the delegate.
QCoro::Task<bool> QueuedDataSender::updateUserRoles(QString companyId, QString linkedGroups,
                                                    QString phone, QStringList roles)
{
    return m_delegate->updateUserRoles(companyId, linkedGroups, phone, roles);
}

// The current password is not checked here; both go to the delegate and are neither logged nor
// stored on the way.
QCoro::Task<bool> QueuedDataSender::updateUserPassword(QString companyId, QString phone,
                                                       QString currentPassword, QString newPassword)
{
    return m_delegate->updateUserPassword(companyId, phone, currentPassword, newPassword);
}

QCoro::Task<QList<DataSender::UserMap>> QueuedDataSender::fetchCompanyUsers(QString companyId)
{
    return m_delegate->fetchCompanyUsers(companyId);
}

QCoro::Task<QStringList> QueuedDataSender::fetchAllOrganizations()
{
    return m_delegate->fetchAllOrganizations();
}

QCoro::Task<std::optional<CompanyProfile>> QueuedDataSender::fetchCompanyProfile(QString companyId)
{
    return m_delegate->fetchCompanyProfile(companyId);
}

QCoro::Task<bool> QueuedDataSender::saveCompanyProfile(CompanyProfile profile)
{
    return m_delegate->saveCompanyProfile(profile);
}

QCoro::Task<QList<ChatMessage>> QueuedDataSender::fetchChatMessages(QString threadId, int limit)
{
    return m_delegate->fetchChatMessages(threadId, limit);
}

// Supplies chatMessagesLimit, 80, and goes through the overload that takes a limit, so there is
// one path to the delegate.
QCoro::Task<QList<ChatMessage>> QueuedDataSender::fetchChatMessages(QString threadId)
{
    return fetchChatMessages(threadId, chatMessagesLimit);
}

QCoro::Task<bool> QueuedDataSender::sendChatMessage(ChatMessageDraft draft)
{
    return m_delegate->sendChatMessage(draft);
}

QCoro::Task<std::optional<QString>>
QueuedDataSender::fetchChatMessageTranslation(QString messageId, QString targetLang)
{
    return m_delegate->fetchChatMessageTranslation(messageId, targetLang);
}

// Passes the path and not the contents; the file is not opened here.
QCoro::Task<std::optional<QString>>
QueuedDataSender::uploadReportPhoto(QString companyId, QString phone, QString filePath)
{
    return m_delegate->uploadReportPhoto(companyId, phone, filePath);
}

QCoro::Task<bool> QueuedDataSender::submitDriverReport(DriverReportDraft report)
{
    return m_delegate->submitDriverReport(report);
}

QCoro::Task<bool> QueuedDataSender::submitUserFeedback(FeedbackDraft feedback)
{
    return m_delegate->submitUserFeedback(feedback);
}

QCoro::Task<bool> QueuedDataSender::submitLanguageRequest(LanguageRequest request)
{
    return m_delegate->submitLanguageRequest(request);
}

// The members are filled by position and the third is left empty. All four values are texts, so
// swapping two of them would still compile.
QCoro::Task<bool> QueuedDataSender::submitLanguageRequest(QString deviceLocale,
                                                          QString requestedLang, QString note)
{
    return submitLanguageRequest(LanguageRequest{deviceLocale, requestedLang, QString(), note});
}

QCoro::Task<QList<TerminalInstruction>>
QueuedDataSender::fetchTerminalInstructions(QString locationId)
{
    return m_delegate->fetchTerminalInstructions(locationId);
}

QCoro::Task<bool> QueuedDataSender::submitTerminalInstruction(TerminalInstructionDraft draft)
{
    return m_delegate->submitTerminalInstruction(draft);
}

// Keeps no record of earlier votes: a second call for the same id is passed on like the first.
QCoro::Task<bool> QueuedDataSender::upvoteTerminalInstruction(QString instructionId)
{
    return m_delegate->upvoteTerminalInstruction(instructionId);
}
