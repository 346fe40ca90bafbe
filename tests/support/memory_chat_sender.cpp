/*
 * Plays the chat backend over the public members declared in the header, which the test sets and
 * inspects directly. Posted messages go into the same list that reads filter, and uploaded files
 * are stored under the address handed back, so a later fetch of that address returns their bytes.
 * Uploads, profile saves and feedback are recorded even when they fail, while a failed post leaves
 * no trace.
 */
#include "memory_chat_sender.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QCoro::Task<ReadResult<QList<ChatMessage>>> MemoryChatSender::fetchChatMessages(QString threadId,
                                                                                int limit)
{
    ++threadReads;
    if (threadReadFails)
        co_return ReadError{ReadFailure::noAnswer, 0, {}};
    QList<ChatMessage> read;
    for (const ChatMessage &message : std::as_const(thread)) {
        if (message.threadId == threadId)
            read << message;
    }
    // Keeps the last messages: with 5 found and a limit of 2 it starts at index 3. With 2 found
    // and a limit of 5 the difference is -3, and qMax turns it into 0, giving both.
    co_return read.mid(qMax(0, read.size() - limit));
}

QCoro::Task<bool> MemoryChatSender::sendChatMessage(ChatMessageDraft draft)
{
    if (postsFail)
        co_return false;
    // The id counts messages of all threads together, starting at "1", so ids stay distinct across
    // threads as long as the list only grows.
    thread << ChatMessage{.id = QString::number(thread.size() + 1),
                          .createdAt = postedAt,
                          .companyId = draft.companyId,
                          .threadId = draft.threadId,
                          .senderPhone = draft.senderPhone,
                          .senderName = draft.senderName,
                          .senderRole = draft.senderRole,
                          .messageType = draft.messageType,
                          .body = draft.body,
                          .imageUrls = draft.imageUrls,
                          .eventId = draft.eventId,
                          .sourceLang = draft.sourceLang};
    co_return true;
}

QCoro::Task<std::optional<QString>>
MemoryChatSender::uploadReportPhoto(QString companyId, QString phone, QString filePath)
{
    uploads << filePath;
    if (filePath.contains(u"broken"_s))
        co_return std::nullopt;
    // Only the file name is kept from the path, so two files of one name from the same company and
    // phone share an address, and the later one replaces the earlier.
    const QString address
        = u"%1/%2/%3/%4"_s.arg(photoRoot, companyId, phone, QFileInfo(filePath).fileName());
    QFile file(filePath);
    // A file that cannot be opened is stored as empty bytes, and the upload still succeeds.
    storedFiles.insert(address, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    co_return address;
}

QCoro::Task<ReadResult<QByteArray>> MemoryChatSender::fetchReportFile(QString address)
{
    // Checked first because value() would give empty bytes for an unknown address, just like an
    // empty file.
    if (!storedFiles.contains(address))
        co_return ReadError{ReadFailure::refused, 404, {}};
    const QByteArray bytes = storedFiles.value(address);
    co_return bytes;
}

QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
MemoryChatSender::fetchCompanyProfile(QString companyId)
{
    Q_UNUSED(companyId)
    if (profileReadFails)
        co_return ReadError{ReadFailure::noAnswer, 0, {}};
    const std::optional<CompanyProfile> answer = profile;
    co_return answer;
}

QCoro::Task<bool> MemoryChatSender::saveCompanyProfile(CompanyProfile saved)
{
    savedProfiles << saved;
    if (profileSavesFail)
        co_return false;
    // There is one profile for all companies; later reads return this one whatever id they ask
    // for.
    profile = saved;
    co_return true;
}

QCoro::Task<bool> MemoryChatSender::submitUserFeedback(FeedbackDraft draft)
{
    feedback << draft;
    co_return !feedbackFails;
}
