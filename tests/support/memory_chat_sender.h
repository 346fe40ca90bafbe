#pragma once

#include "core/models/company/chat_message.h"
#include "core/models/company/company_profile.h"
#include "services/backend/data_sender.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// The fleet chat's backend in memory: the thread (a posted message joins it, stamped at the
// set time in UTC), the company profile (or a failed read), the photo uploads (a file whose
// name holds "broken" does not upload) with the stored files, read back by their addresses,
// and the feedback rows, each write failing when the test says so. Every other operation
// answers neutrally.
class MemoryChatSender final : public NeutralDataSender
{
public:
    QList<ChatMessage> thread;
    bool threadReadFails = false;
    bool postsFail = false;
    QDateTime postedAt = QDateTime(QDate(2026, 1, 5), QTime(7, 30), QTimeZone::utc());
    QString photoRoot
        = QStringLiteral("https://storage.test/storage/v1/object/public/report-photos");
    QStringList uploads;
    // By address.
    QHash<QString, QByteArray> storedFiles;
    std::optional<CompanyProfile> profile;
    bool profileReadFails = false;
    QList<CompanyProfile> savedProfiles;
    bool profileSavesFail = false;
    QList<FeedbackDraft> feedback;
    bool feedbackFails = false;
    int threadReads = 0;

    QCoro::Task<ReadResult<QList<ChatMessage>>> fetchChatMessages(QString threadId,
                                                                  int limit) override;
    QCoro::Task<bool> sendChatMessage(ChatMessageDraft draft) override;
    QCoro::Task<std::optional<QString>> uploadReportPhoto(QString companyId, QString phone,
                                                          QString filePath) override;
    QCoro::Task<ReadResult<QByteArray>> fetchReportFile(QString address) override;
    QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
    fetchCompanyProfile(QString companyId) override;
    QCoro::Task<bool> saveCompanyProfile(CompanyProfile saved) override;
    QCoro::Task<bool> submitUserFeedback(FeedbackDraft draft) override;
};
