/*
 * Maps stored texts to enumerators by different rules: status words are matched in lower case, the
 * blank's name by exact case, and unknown or absent input falls back to a default instead of an
 * error.
 */
#include "cmr_enums.h"

#include "core/models/common/enum_names.h"

using namespace Qt::StringLiterals;

namespace CmrDocStatuses {

CmrDocStatus fromCode(const std::optional<QString> &code)
{
    const QString word = code.value_or(QString()).trimmed().toLower();
    return word == u"finished" || word == u"done" || word == u"submitted" ? CmrDocStatus::finished
                                                                          : CmrDocStatus::draft;
}

} // namespace CmrDocStatuses

namespace CmrBlankKinds {

CmrBlankKind fromStored(const std::optional<QString> &stored)
{
    return stored && stored->trimmed() == enumName(CmrBlankKind::iruClassic)
        ? CmrBlankKind::iruClassic
        : CmrBlankKind::brenmoor;
}

} // namespace CmrBlankKinds
