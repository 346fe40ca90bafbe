#pragma once

#include "core/models/cmr/cmr_document.h"
#include "core/models/cmr/cmr_enums.h"

#include <QString>

// A note kept on the device while it is being filled: the note, its blank and the driver it
// belongs to.
struct CmrDraftRecord
{
    CmrDocument document;
    CmrBlankKind blankKind = CmrBlankKind::brenmoor;
    QString ownerPhone;

    friend bool operator==(const CmrDraftRecord &, const CmrDraftRecord &) = default;
};
