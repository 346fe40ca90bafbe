#pragma once

#include "core/models/cmr/cmr_enums.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The questions the capture screen asks while it fills a note; the screen answers them with its
// dialogs, tests with scripted answers. Every question may be closed without an answer.
class CmrCapturePrompts
{
public:
    // What to do with an unfinished note found for the driver or container.
    enum class DraftChoice { open, createNew, cancel };

    virtual ~CmrCapturePrompts() = default;

    virtual QCoro::Task<DraftChoice> askDraftChoice() = 0;
    // The blank of a new note; the firm's own when no answer comes.
    virtual QCoro::Task<CmrBlankKind> chooseBlankKind() = 0;
    // Which of two differing values of a box to keep (or the user's own); none for "later".
    virtual QCoro::Task<std::optional<QString>> settleConflict(QString field, QString photoValue,
                                                               QString planningValue)
        = 0;
    // Whether the red sender copy goes into the PDF; none when no PDF is wanted.
    virtual QCoro::Task<std::optional<bool>> askIncludeRedCopy() = 0;
    // A planning photo gave no boxes: whether to paste the text by hand instead.
    virtual QCoro::Task<bool> askPasteAfterEmptyScan() = 0;
    // The planning text typed or pasted; empty when the user backs out.
    virtual QCoro::Task<QString> askPlanningText() = 0;
};
