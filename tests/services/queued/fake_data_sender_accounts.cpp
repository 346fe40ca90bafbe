// Neutral answers: no account, no profile, nothing stored, nothing found.
#include "fake_data_sender.h"

// No credentials match, whatever is passed, and the attempt leaves no entry in m_calls.
QCoro::Task<std::optional<DataSender::UserMap>> FakeDataSender::verifyLogin(QString, QString,
                                                                           QString)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<DataSender::UserMap>> FakeDataSender::findUser(QString, QString)
{
    co_return std::nullopt;
}

// Reports that no user was added, which agrees with findUser() still finding nobody afterwards.
QCoro::Task<bool> FakeDataSender::addUser(QString, QString, QString)
{
    co_return false;
}

QCoro::Task<bool> FakeDataSender::updateUserRoles(QString, QString, QString, QStringList)
{
    co_return false;
}

QCoro::Task<bool> FakeDataSender::updateUserPassword(QString, QString, QString, QString)
{
    co_return false;
}

QCoro::Task<QList<DataSender::UserMap>> FakeDataSender::fetchCompanyUsers(QString)
{
    // The empty braces build an empty list, so a caller's loop over the users simply does not run.
    co_return {};
}

QCoro::Task<QStringList> FakeDataSender::fetchAllOrganizations()
{
    co_return {};
}

QCoro::Task<std::optional<CompanyProfile>> FakeDataSender::fetchCompanyProfile(QString)
{
    co_return std::nullopt;
}

// The profile is dropped and the save reported as not done, so a later fetchCompanyProfile() still
// answers with no value.
QCoro::Task<bool> FakeDataSender::saveCompanyProfile(CompanyProfile)
{
    co_return false;
}

QCoro::Task<QList<ChatMessage>> FakeDataSender::fetchChatMessages(QString, int)
{
    co_return {};
}

QCoro::Task<bool> FakeDataSender::sendChatMessage(ChatMessageDraft)
{
    co_return false;
}

// No value is distinct from a present but empty string, so a caller can tell a missing translation
// from a blank one.
QCoro::Task<std::optional<QString>> FakeDataSender::fetchChatMessageTranslation(QString, QString)
{
    co_return std::nullopt;
}

// The absent string tells the caller that the upload produced nothing; the arguments are not used,
// so no file needs to exist.
QCoro::Task<std::optional<QString>> FakeDataSender::uploadReportPhoto(QString, QString, QString)
{
    co_return std::nullopt;
}

QCoro::Task<bool> FakeDataSender::submitDriverReport(DriverReportDraft)
{
    co_return false;
}

QCoro::Task<bool> FakeDataSender::submitUserFeedback(FeedbackDraft)
{
    co_return false;
}

QCoro::Task<bool> FakeDataSender::submitLanguageRequest(LanguageRequest)
{
    co_return false;
}

QCoro::Task<QList<TerminalInstruction>> FakeDataSender::fetchTerminalInstructions(QString)
{
    co_return {};
}

QCoro::Task<bool> FakeDataSender::submitTerminalInstruction(TerminalInstructionDraft)
{
    co_return false;
}

// The id is not checked: known, unknown and empty ids get the same false.
QCoro::Task<bool> FakeDataSender::upvoteTerminalInstruction(QString)
{
    co_return false;
}
