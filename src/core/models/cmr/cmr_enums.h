#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace CmrEnums {
Q_NAMESPACE

// A note still being filled, or finished and handed in; stored by value name.
enum class CmrDocStatus { draft, finished };
Q_ENUM_NS(CmrDocStatus)

// The printed blank of a note: the firm's own or the standard IRU blank; stored by value
// name.
enum class CmrBlankKind { brenmoor, iruClassic };
Q_ENUM_NS(CmrBlankKind)

} // namespace CmrEnums

using CmrEnums::CmrBlankKind;
using CmrEnums::CmrDocStatus;

namespace CmrDocStatuses {

// "finished", "done" and "submitted" (trimmed, any case) are finished; anything else is a
// draft.
[[nodiscard]] CmrDocStatus fromCode(const std::optional<QString> &code);

} // namespace CmrDocStatuses

namespace CmrBlankKinds {

// "iruClassic" is the IRU blank; any other text, or none, the firm's own.
[[nodiscard]] CmrBlankKind fromStored(const std::optional<QString> &stored);

} // namespace CmrBlankKinds
