#pragma once

#include <QDateTime>
#include <QString>

// A request the signed-in administrator may answer: the account and its latest request.
struct PasswordResetRequest
{
    QString phone;
    QString companyId;
    QString name;
    QDateTime requestedAt;

    friend bool operator==(const PasswordResetRequest &, const PasswordResetRequest &) = default;
};
