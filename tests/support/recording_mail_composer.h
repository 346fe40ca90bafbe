#pragma once

#include "core/platform/mail_composer.h"

#include <QList>

// A mail client that records every message it is given; with no client installed it takes
// none.
class RecordingMailComposer final : public MailComposer
{
public:
    QList<MailDraft> drafts;
    bool clientInstalled = true;

    Guarded<bool> compose(MailDraft draft) override
    {
        drafts.append(draft);
        co_return clientInstalled;
    }
};
