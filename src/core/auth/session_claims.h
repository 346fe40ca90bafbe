#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// What the backend's session token says of the signed-in user: the companies whose rows it may
// read and write (the home company and the linked groups the platform has linked to it) and
// whether it works across the whole platform. The backend checks every request against the
// same token, so a company it does not name is one the backend refuses.
//
// The token is read, not verified: it comes from the backend over the program's own connection
// and is never trusted for more than what to offer. A text that is no token names nothing.
struct SessionClaims
{
    QStringList companies{};
    bool platform = false;

    [[nodiscard]] static SessionClaims fromToken(QStringView token);

    // Whether the backend lets the token's user act for the company (trimmed, lower case).
    [[nodiscard]] bool actsFor(QStringView companyId) const;
};
