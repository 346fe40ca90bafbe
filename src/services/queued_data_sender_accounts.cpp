// Accounts, the company profile and the messages of chat, reports, feedback, photos,
// language requests and terminal instructions: forwarded to the delegate, never queued.
#include "queued_data_sender.h"

// A coroutine that suspends until the delegate answers and then passes the optional on unchanged,
// nullopt included. The strings are taken by value so that they live in the coroutine frame across
// the suspension; reference parameters could outlive a caller's temporaries.
QCoro::Task<std::optional<DataSender::UserMap>>
QueuedDataSender::verifyLogin(QString companyId, QString credential, QString phone)
{
    // The delegate is owned by this object, so the sender must stay alive until the awaited call
    // has finished. An exception thrown inside the delegate's task is rethrown here and travels on
    // to the caller.
    const std::optional<UserMap> user = co_await m_delegate->verifyLogin(companyId, credential,
                                                                         phone);
    co_return user;
}

// Needs only the company and the phone, without a credential, so a user returned from here has not
// been checked against one by this method.
QCoro::Task<std::optional<DataSender::UserMap>> QueuedDataSender::findUser(QString companyId,
                                                                          QString phone)
{
    const std::optional<UserMap> user = co_await m_delegate->findUser(companyId, phone);
    co_return user;
}

// The roles are one string here, while updateUserRoles takes a list. No conversion between the two
// forms happens in this class.
QCoro::Task<bool> QueuedDataSender::addUser(QString companyId, QString phone, QString roles)
{
    const bool stored = co_await m_delegate->addUser(companyId, phone, roles);
    co_return stored;
}

QCoro::Task<bool> QueuedDataSender::updateUserRoles(QString companyId, QString linkedGroups,
                                                    QString phone, QStringList roles)
{
    // The linked groups stand between the company and the phone. All three are strings, so the
    // compiler would not notice a changed order.
    const bool changed = co_await m_delegate->updateUserRoles(companyId, linkedGroups, phone,
                                                              roles);
    co_return changed;
}

QCoro::Task<bool> QueuedDataSender::updateUserPassword(QString companyId, QString phone,
                                                       QString currentPassword,
                                                       QString newPassword)
{
    // The current password goes before the new one. Both are strings, and a swap would compile and
    // send the old password as the new one.
    const bool changed = co_await m_delegate->updateUserPassword(companyId, phone,
                                                                 currentPassword, newPassword);
    co_return changed;
}

QCoro::Task<QList<DataSender::UserMap>> QueuedDataSender::fetchCompanyUsers(QString companyId)
{
    const QList<UserMap> users = co_await m_delegate->fetchCompanyUsers(companyId);
    co_return users;
}

QCoro::Task<QStringList> QueuedDataSender::fetchAllOrganizations()
{
    const QStringList organisations = co_await m_delegate->fetchAllOrganizations();
    co_return organisations;
}

QCoro::Task<std::optional<CompanyProfile>> QueuedDataSender::fetchCompanyProfile(QString companyId)
{
    // An empty optional is handed on as it is, so callers must test the result before reading the
    // profile.
    const std::optional<CompanyProfile> profile = co_await m_delegate->fetchCompanyProfile(
        companyId);
    co_return profile;
}

QCoro::Task<bool> QueuedDataSender::saveCompanyProfile(CompanyProfile profile)
{
    const bool saved = co_await m_delegate->saveCompanyProfile(profile);
    co_return saved;
}

QCoro::Task<QList<ChatMessage>> QueuedDataSender::fetchChatMessages(QString threadId, int limit)
{
    const QList<ChatMessage> messages = co_await m_delegate->fetchChatMessages(threadId, limit);
    co_return messages;
}

// Supplies the default limit and goes through the two-argument overload of this class, so whatever
// is changed there applies to this form as well.
QCoro::Task<QList<ChatMessage>> QueuedDataSender::fetchChatMessages(QString threadId)
{
    const int limit = chatMessagesLimit;
    const QList<ChatMessage> messages = co_await fetchChatMessages(threadId, limit);
    co_return messages;
}

QCoro::Task<bool> QueuedDataSender::sendChatMessage(ChatMessageDraft draft)
{
    const bool sent = co_await m_delegate->sendChatMessage(draft);
    co_return sent;
}

QCoro::Task<std::optional<QString>>
QueuedDataSender::fetchChatMessageTranslation(QString messageId, QString targetLang)
{
    // The first argument is the id of a message, not of a thread as in fetchChatMessages; the
    // optional distinguishes having no text from having an empty one.
    const std::optional<QString> text = co_await m_delegate->fetchChatMessageTranslation(
        messageId, targetLang);
    co_return text;
}

QCoro::Task<std::optional<QString>> QueuedDataSender::uploadReportPhoto(QString companyId,
                                                                        QString phone,
                                                                        QString filePath)
{
    // Only the path of the photo is handed over; the file is not opened or checked here, so it has
    // to remain in place until the task completes.
    const std::optional<QString> url = co_await m_delegate->uploadReportPhoto(companyId, phone,
                                                                              filePath);
    co_return url;
}

QCoro::Task<bool> QueuedDataSender::submitDriverReport(DriverReportDraft report)
{
    const bool stored = co_await m_delegate->submitDriverReport(report);
    co_return stored;
}

QCoro::Task<bool> QueuedDataSender::submitUserFeedback(FeedbackDraft feedback)
{
    const bool stored = co_await m_delegate->submitUserFeedback(feedback);
    co_return stored;
}

QCoro::Task<bool> QueuedDataSender::submitLanguageRequest(LanguageRequest request)
{
    const bool stored = co_await m_delegate->submitLanguageRequest(request);
    co_return stored;
}

QCoro::Task<bool> QueuedDataSender::submitLanguageRequest(QString deviceLocale,
                                                          QString requestedLang, QString note)
{
    // The fields are filled by position: locale, requested language, an empty third field, then
    // the note. All four values are strings, so reordering the struct's string members would put
    // them in the wrong fields without a compile error.
    const LanguageRequest request{deviceLocale, requestedLang, QString(), note};
    // Goes through the one-argument overload, which keeps a single place that calls the delegate
    // for language requests.
    const bool stored = co_await submitLanguageRequest(request);
    co_return stored;
}

QCoro::Task<QList<TerminalInstruction>>
QueuedDataSender::fetchTerminalInstructions(QString locationId)
{
    const QList<TerminalInstruction> instructions = co_await m_delegate->fetchTerminalInstructions(
        locationId);
    co_return instructions;
}

QCoro::Task<bool> QueuedDataSender::submitTerminalInstruction(TerminalInstructionDraft draft)
{
    const bool stored = co_await m_delegate->submitTerminalInstruction(draft);
    co_return stored;
}

// Sends just the id of the instruction. No record of earlier votes is kept here, so calling twice
// makes two calls to the delegate.
QCoro::Task<bool> QueuedDataSender::upvoteTerminalInstruction(QString instructionId)
{
    const bool stored = co_await m_delegate->upvoteTerminalInstruction(instructionId);
    co_return stored;
}
