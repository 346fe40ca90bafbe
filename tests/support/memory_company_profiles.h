#pragma once

#include "services/backend/data_sender.h"

#include <QList>

#include <optional>

// The companies table as the settings panels see it: the one stored profile (none until a test
// sets or saves one), a read that fails while `readFails` is set, and every profile it was asked
// to save, stored or not. A save is stored unless `saveFails` is set.
class MemoryCompanyProfiles final : public NeutralDataSender
{
public:
    std::optional<CompanyProfile> stored;
    bool readFails = false;
    bool saveFails = false;
    QList<CompanyProfile> saves;
    int reads = 0;

    QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
    fetchCompanyProfile(QString companyId) override
    {
        Q_UNUSED(companyId);
        ++reads;
        if (readFails)
            co_return ReadError{ReadFailure::noAnswer, 0, QStringLiteral("offline")};
        // A copy: co_return of a member would move it out.
        const std::optional<CompanyProfile> answer = stored;
        co_return answer;
    }

    QCoro::Task<bool> saveCompanyProfile(CompanyProfile profile) override
    {
        saves.append(profile);
        if (saveFails)
            co_return false;
        stored = profile;
        co_return true;
    }
};
