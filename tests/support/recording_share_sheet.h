#pragma once

#include "core/platform/share_sheet.h"

#include <QList>
#include <QStringList>

#include <utility>

// A share sheet that records what it is handed: files with their text, and texts alone. While
// accept is false it refuses everything (recorded all the same).
class RecordingShareSheet final : public ShareSheet
{
public:
    bool accept = true;
    QList<std::pair<QString, QString>> shared;
    QStringList sharedTexts;

    bool shareFile(const QString &filePath, const QString &text) override
    {
        shared.append({filePath, text});
        return accept;
    }

    bool shareText(const QString &text) override
    {
        sharedTexts.append(text);
        return accept;
    }
};
