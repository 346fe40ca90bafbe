#pragma once

#include "guarded.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

// A message for the desktop's mail client, files attached.
struct MailDraft
{
    QString to;
    QString subject;
    QString body;
    QStringList attachments; // absolute paths
};

// Opens a new message in the desktop's mail client with its files attached, for the user to
// send; a mail link cannot carry files. The desktop has one implementation; tests record what
// would have been opened.
class MailComposer : public QObject
{
public:
    virtual ~MailComposer() = default;

    // True when a mail client took the message; false when none could.
    virtual Guarded<bool> compose(MailDraft draft) = 0;
};

// The freedesktop mail helper (xdg-email), which hands the message to the user's mail client.
// Its answer counts when it comes within the wait; a helper still running then has the client
// open with the message. Not available (false) where the helper is not installed.
class XdgEmailComposer final : public MailComposer
{
public:
    static constexpr std::chrono::seconds answerWait{10};

    Guarded<bool> compose(MailDraft draft) override;

    // The helper's arguments: subject, body, each file, then the address, each a value of its
    // own (no shell reads them). None for an address that would read as an option.
    [[nodiscard]] static QStringList arguments(const MailDraft &draft);
};
