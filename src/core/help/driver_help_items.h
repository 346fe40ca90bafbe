#pragma once

#include "help_faq_assistant.h"

#include <QList>
#include <QString>

// The fourteen cards of the driver's offline help, in the interface language at the time of the
// call; the first ends with the address of the driver guide.
namespace DriverHelpItems {

[[nodiscard]] QList<FaqItem> all(const QString &guideUrl);

} // namespace DriverHelpItems
