#pragma once

#include "core/models/cmr/cmr_enums.h"

#include "core/platform/guarded.h"

#include <QString>

#include <optional>

// The questions the capture screen asks while it fills a note; the screen answers them with its
// dialogs, tests with scripted answers. Every question may be closed without an answer. The
// questions are coroutines of the object that answers them, which is a QObject.
class CmrCapturePrompts
{
public:
    // What to do with an unfinished note found for the driver or container.
    enum class DraftChoice { open, createNew, cancel };

    virtual ~CmrCapturePrompts() = default;

    virtual Guarded<DraftChoice> askDraftChoice() = 0;
    // The blank of a new note; the firm's own when no answer comes.
    virtual Guarded<CmrBlankKind> chooseBlankKind() = 0;
    // Which of two differing values of a box to keep (or the user's own); none for "later".
    virtual Guarded<std::optional<QString>> settleConflict(QString field, QString photoValue,
                                                           QString planningValue)
        = 0;
    // Whether the red sender copy goes into the PDF; none when no PDF is wanted.
    virtual Guarded<std::optional<bool>> askIncludeRedCopy() = 0;
    // A planning photo gave no boxes: whether to paste the text by hand instead.
    virtual Guarded<bool> askPasteAfterEmptyScan() = 0;
    // The planning text typed or pasted; empty when the user backs out.
    virtual Guarded<QString> askPlanningText() = 0;
};
